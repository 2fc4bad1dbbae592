#include "platform/AlertView.h"
#include "platform/HtmlView.h"
#include "platform/PhotoPicker.h"
#include "platform/PopupMenu.h"
#include "platform/ToastCenter.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

using AlertTest = AppTest;

TEST_F(AlertTest, AlertOpensWithoutBlockingAndReportsThePressedIndexOnce)
{
    QWidget window;
    window.show();
    QList<int> pressed;
    AlertView* alert = AlertView::show(&window, QStringLiteral("提示"), QStringLiteral("<b>确定</b>要上传吗"), 6000,
        [&](int index) { pressed << index; });
    // show() has returned: no nested loop ran.
    ASSERT_EQ(AlertView::lastOpenAlert(), alert);
    EXPECT_EQ(alert->tag(), 6000);
    EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("提示"));
    EXPECT_EQ(alert->messageLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(alert->button(0)->text(), QStringLiteral("取消"));
    EXPECT_EQ(alert->button(1)->text(), QStringLiteral("确定"));
    EXPECT_TRUE(alert->isVisible());

    QPointer<AlertView> guard(alert);
    alert->button(1)->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(pressed, QList<int> { 1 });
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(AlertView::lastOpenAlert(), nullptr);
}

TEST_F(AlertTest, EscapeCountsAsCancelAndAGoneContextHearsNothing)
{
    QList<int> pressed;
    AlertView* alert
        = AlertView::show(nullptr, QStringLiteral("提示"), QString(), 1, [&](int index) { pressed << index; });
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(alert, &escape);
    EXPECT_EQ(pressed, QList<int> { 0 });

    auto* context = new QObject;
    AlertView* second
        = AlertView::show(context, QStringLiteral("提示"), QString(), 2, [&](int index) { pressed << index; });
    delete context;
    second->button(1)->click();
    EXPECT_EQ(pressed, QList<int> { 0 });
}

TEST_F(AlertTest, PopupMenuRunsTheChosenItemWithItsTitle)
{
    QWidget view;
    view.resize(320, 568);
    view.show();
    QStringList chosen;
    auto act = [&](const PopupMenuItem& item) { chosen << item.title; };
    QMenu* menu = PopupMenu::showMenuInView(
        &view, QRect(50, 150, 220, 64), { { QStringLiteral("拍照"), {}, act }, { QStringLiteral("选择"), {}, act } });
    ASSERT_EQ(PopupMenu::openMenu(), menu);
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions()[1]->trigger();
    EXPECT_EQ(chosen, QStringList { QStringLiteral("选择") });
}

TEST_F(AlertTest, HtmlViewFollowsNoLinkAndLoadsNothingFromOutside)
{
    QTemporaryDir dir;
    QImage(4, 4, QImage::Format_RGB32).save(dir.filePath(QStringLiteral("x.png")));
    HtmlView view;
    EXPECT_FALSE(view.openLinks());
    EXPECT_FALSE(view.openExternalLinks());
    view.loadHTMLString(QStringLiteral("<p>协议</p><a href=\"http://example.invalid/\">链接</a><img src=\"%1\">")
                            .arg(QUrl::fromLocalFile(dir.filePath(QStringLiteral("x.png"))).toString()));
    EXPECT_TRUE(view.toPlainText().contains(QStringLiteral("协议")));
    EXPECT_FALSE(view.loadResource(QTextDocument::ImageResource, QUrl::fromLocalFile(dir.filePath("x.png"))).isValid());
    view.setSource(QUrl(QStringLiteral("http://example.invalid/")));
    EXPECT_TRUE(view.toPlainText().isEmpty() || !view.toPlainText().contains(QStringLiteral("example")));
}

TEST_F(AlertTest, PhotoLibraryHandsOverTheCentredSquareAndTheCameraTellsWhenMissing)
{
    QTemporaryDir dir;
    QImage wide(300, 100, QImage::Format_RGB32);
    wide.fill(Qt::red);
    for (int y = 0; y < 100; ++y)
        for (int x = 100; x < 200; ++x)
            wide.setPixelColor(x, y, Qt::blue);
    const QString path = dir.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(wide.save(path));

    QWidget screen;
    QImage picked;
    ASSERT_NE(
        PhotoPicker::pick(&screen, PhotoPicker::Source::PhotoLibrary, [&](const QImage& i) { picked = i; }), nullptr);
    QFileDialog* dialog = PhotoPicker::openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    dialog->selectFile(path);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_FALSE(picked.isNull());
    EXPECT_EQ(picked.size(), QSize(100, 100));
    EXPECT_EQ(picked.pixelColor(50, 50), QColor(Qt::blue));

    const QImage big = PhotoPicker::squareCrop(QImage(2000, 1000, QImage::Format_RGB32));
    EXPECT_EQ(big.size(), QSize(PhotoPicker::kMaxSide, PhotoPicker::kMaxSide));

    if (!PhotoPicker::isCameraAvailable()) {
        EXPECT_EQ(PhotoPicker::pick(&screen, PhotoPicker::Source::Camera, [](const QImage&) {}), nullptr);
        EXPECT_EQ(ToastCenter::instance().history(), QStringList { PhotoPicker::kNoCameraMessage });
    }
}
