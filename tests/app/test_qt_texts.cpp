/*
 * Checks that after the app's start-up Qt's own widgets, a line edit's context menu and the
 * non-native file dialog, show Chinese texts. It also checks that a second install returns the
 * translator already in place, and that a directory without the translation file keeps English
 * texts after exactly one warning. The helpers build throwaway widgets and read back their visible
 * texts, and a message handler counts warnings around a single install call.
 */
#include "app/AppMain.h"
#include "platform/QtTranslations.h"
#include "tests/support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTranslator>

using QtTextsTest = AppTest;

namespace
{
// What the user reads in a text field's context menu, shortcuts left out.
QStringList contextMenuEntries()
{
    QLineEdit field;
    field.setText(QStringLiteral("13800138000"));
    // The caller owns the menu that createStandardContextMenu returns, so the unique_ptr deletes
    // it when the helper returns.
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    QStringList texts;
    // Separators carry no text. Everything after a tab is the shortcut Qt appends, so only the
    // part before the first tab is kept.
    for (const QAction* action : menu->actions())
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
    return texts;
}

// The labels and buttons of Qt's own file dialog, as the photo picker opens it.
QStringList fileDialogTexts()
{
    QFileDialog dialog;
    // Only Qt's widget-based dialog has the named label children and the button box that are
    // looked up below.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    QStringList texts;
    for (const char* name : { "lookInLabel", "fileNameLabel" })
        texts << dialog.findChild<QLabel*>(QLatin1String(name))->text();
    for (QAbstractButton* button : dialog.findChild<QDialogButtonBox*>()->buttons())
        texts << button->text();
    return texts;
}

int warnings = 0;
void countWarnings(QtMsgType type, const QMessageLogContext&, const QString&)
{
    // The bool converts to 0 or 1, so each warning-type message adds exactly one.
    warnings += type == QtWarningMsg;
}
} // namespace

TEST_F(QtTextsTest, AfterStartUpAFieldsMenuAndTheFileDialogReadChinese)
{
    // Fails early with a pointer to the install script, rather than letting the Chinese
    // comparisons below fail with no hint.
    ASSERT_TRUE(QFile::exists(QDir(QtTranslations::defaultDirectory()).filePath(QtTranslations::kFileName)))
        << "Qt's Chinese texts are missing: scripts/install-deps.sh installs them";
    AppMain::prepare(*qApp);
    EXPECT_EQ(contextMenuEntries(),
        QStringList({ "撤消(&U)", "重做(&R)", "剪切(&T)", "复制(&C)", "粘贴(&P)", "删除", "全选" }));
    EXPECT_EQ(fileDialogTexts(), QStringList({ "查找范围：", "文件名称(&N)：", "打开(&O)", "取消" }));
    // Loaded once: a second call finds the translator in place.
    QTranslator* translator = QtTranslations::install();
    // Asserts that the pointer is the same, not merely that a translator exists, so a second load
    // would be caught.
    EXPECT_EQ(QtTranslations::install(), translator);

    // The next line confirms the English text is back once this translator is gone.
    delete translator; // later tests see Qt's texts as they were
    EXPECT_EQ(contextMenuEntries().first(), QStringLiteral("&Undo"));
}

TEST_F(QtTextsTest, WithoutTheTranslationsQtsTextsStayEnglishAfterOneWarning)
{
    QTemporaryDir empty;
    warnings = 0;
    // The handler is swapped in only around the install, and the previous one is restored at once,
    // so only that call's warnings are counted.
    const QtMessageHandler previous = qInstallMessageHandler(countWarnings);
    QTranslator* translator = QtTranslations::install(empty.path());
    qInstallMessageHandler(previous);
    EXPECT_EQ(translator, nullptr);
    EXPECT_EQ(warnings, 1);
    EXPECT_EQ(contextMenuEntries().first(), QStringLiteral("&Undo"));
}
