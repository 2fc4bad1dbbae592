#include "platform/AppStyle.h"
#include "platform/WindowHost.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QFontInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>

using AppLookTest = AppTest;

TEST_F(AppLookTest, OneFontAtOnePixelPerPointForTheWholeApp)
{
    // The tests start through the same look as the app.
    EXPECT_NE(qobject_cast<AppStyle*>(QApplication::style()), nullptr);
    const QFontInfo info(QApplication::font());
    EXPECT_EQ(info.family(), WindowHost::fontFamily());
    EXPECT_EQ(info.pixelSize(), WindowHost::kFontPixels);
    QWidget* window = WindowHost::makeAppWindow();
    EXPECT_EQ(window->size(), QSize(320, 568));
    EXPECT_EQ(WindowHost::keyWindow(), window);
    delete window;
    EXPECT_NE(WindowHost::keyWindow(), window);
}

TEST_F(AppLookTest, ALineTooLongForItsPlaceEndsInAnEllipsisAndNeverLosesADigitSilently)
{
    const QFontMetrics fm(QApplication::font());
    const QString phone = QStringLiteral("13911112220");
    const int wide = fm.horizontalAdvance(phone);
    EXPECT_EQ(AppStyle::fittedText(fm, phone, wide, Qt::AlignLeft), phone);
    const QString cut = AppStyle::fittedText(fm, phone, wide - 10, Qt::AlignLeft);
    EXPECT_TRUE(cut.endsWith(QChar(0x2026))) << cut.toStdString();
    EXPECT_LE(fm.horizontalAdvance(cut), wide - 10);
    EXPECT_TRUE(phone.startsWith(cut.chopped(1)));
    // Wrapped text is laid out by lines, not cut.
    EXPECT_EQ(AppStyle::fittedText(fm, phone, 10, Qt::TextWordWrap), phone);

    // What a person sees: the label paints the ellipsis, not a digit cut in half.
    QLabel label(phone);
    label.setFixedSize(wide - 10, 24);
    QLabel expected(cut);
    expected.setFixedSize(wide - 10, 24);
    EXPECT_EQ(label.grab().toImage(), expected.grab().toImage());

    // A shortcut's "&" takes no room: a label or button as wide as it asks
    // shows its whole text, as it does with room to spare.
    QLineEdit buddy;
    for (const QString& text : { QStringLiteral("文件名称(&N)："), QStringLiteral("打开(&O)") }) {
        SCOPED_TRACE(text.toStdString());
        QLabel exact(text);
        exact.setBuddy(&buddy);
        exact.setFixedSize(exact.sizeHint());
        QLabel roomy(text);
        roomy.setBuddy(&buddy);
        roomy.setFixedSize(exact.width() + 40, exact.height());
        EXPECT_EQ(exact.grab().toImage(), roomy.grab(exact.rect()).toImage());
    }
}

TEST_F(AppLookTest, ScrollAreasShowNoBarYetScrollAndFieldsTypeInTheTextColour)
{
    QScrollArea area;
    area.resize(320, 200);
    auto* content = new QWidget;
    content->resize(320, 1000);
    area.setWidget(content);
    area.show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(area.verticalScrollBar()->isVisible());
    EXPECT_FALSE(area.horizontalScrollBar()->isVisible());
    EXPECT_EQ(area.viewport()->width(), area.contentsRect().width());
    EXPECT_GT(area.verticalScrollBar()->maximum(), 0);

    QLineEdit field;
    EXPECT_EQ(field.palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(field.palette().color(QPalette::PlaceholderText), QColor(0x8F, 0x8F, 0x8F));
}
