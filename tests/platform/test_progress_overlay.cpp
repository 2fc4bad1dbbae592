#include "platform/ProgressOverlay.h"
#include "platform/WindowHost.h"
#include "tests/support/TestSupport.h"

#include <memory>

using ProgressOverlayTest = AppTest;

// The shade is drawn only once the overlay has been up for 0.2 s, then
// covers the whole window; a quick end never draws it; the text changes in
// place while it is up.
TEST_F(ProgressOverlayTest, TheShadeComesOnlyWhenTheWaitLasts)
{
    std::unique_ptr<QWidget> window(WindowHost::makeAppWindow());
    window->resize(320, 568);
    window->show();
    ProgressOverlay& overlay = ProgressOverlay::instance();

    overlay.retain(QStringLiteral("加载中..."));
    overlay.release();
    advance(1000);
    ASSERT_NE(overlay.widget(), nullptr);
    EXPECT_FALSE(overlay.widget()->isVisible()) << "a quick reply never shows the shade";

    overlay.retain(QStringLiteral("加载中..."));
    EXPECT_TRUE(overlay.isShown());
    advance(199);
    EXPECT_FALSE(overlay.widget()->isVisible());
    advance(1);
    ASSERT_TRUE(overlay.widget()->isVisible());
    EXPECT_EQ(overlay.widget()->geometry(), window->rect());
    EXPECT_EQ(
        findWidget<QLabel>(overlay.widget(), QStringLiteral("progressStatus"))->text(), QStringLiteral("加载中..."));

    overlay.show(QStringLiteral("下载中"));
    EXPECT_TRUE(overlay.widget()->isVisible());
    EXPECT_EQ(findWidget<QLabel>(overlay.widget(), QStringLiteral("progressStatus"))->text(), QStringLiteral("下载中"));

    overlay.release();
    EXPECT_FALSE(overlay.isShown());
    EXPECT_FALSE(overlay.widget()->isVisible());
}
