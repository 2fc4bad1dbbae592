/*
 * Tests the SUNSlideSwitchView tab strip through a delegate that hands it plain pages, named by
 * their window titles, and logs every selection and edge callback. The fixture builds each strip
 * in a fixed order: delegate, selected colour, delegate link, start index, size, show, then
 * buildUI. It destroys the strip before the delegate, since the strip was given only a raw pointer
 * to it. Tests click titles, drag with swipeStrip and post badge notifications. They then read the
 * checked title, the underline's geometry, the paging area's horizontal scroll value and the
 * delegate's log, using advance to step through the underline and page animations.
 */
#include "frame/SUNSlideSwitchView.h"
#include "platform/NotificationCenter.h"
#include "platform/ViewController.h"
#include "tests/frame/test_slideswitch_swipe.h"
#include "tests/support/TestSupport.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <memory>

namespace
{

// Pages are created without a parent; asking for an index outside the list gives a null view
// through QList::value.
struct RecordingDelegate : SUNSlideSwitchViewDelegate {
    explicit RecordingDelegate(const QStringList& titles)
    {
        for (const QString& title : titles) {
            auto* page = new QWidget;
            page->setWindowTitle(title);
            pages << page;
        }
    }
    int numberOfTab(SUNSlideSwitchView*) override { return int(pages.size()); }
    QWidget* viewOfTab(SUNSlideSwitchView*, int number) override { return pages.value(number); }
    // Each callback appends one line to log, so tests can compare the exact sequence of tab and
    // edge reports.
    void didselectTab(SUNSlideSwitchView*, int number) override { log << QStringLiteral("tab %1").arg(number); }
    void panLeftEdge(SUNSlideSwitchView*, const SlidePan&) override { log << QStringLiteral("left edge"); }
    void panRightEdge(SUNSlideSwitchView*, const SlidePan&) override { log << QStringLiteral("right edge"); }

    QList<QWidget*> pages;
    QStringList log;
};

class SlideSwitchTest : public AppTest
{
protected:
    // Replaces any earlier delegate and strip. The index is set before buildUI so the strip starts
    // on it, and at 320 wide page n sits at scroll offset 320 × n.
    void build(const QStringList& titles, int index = 0)
    {
        delegate = std::make_unique<RecordingDelegate>(titles);
        strip = std::make_unique<SUNSlideSwitchView>();
        strip->setTabItemSelectedColor(QColor::fromRgbF(0.31, 0.56, 0.76));
        strip->setSlideSwitchViewDelegate(delegate.get());
        strip->setIndex(index);
        strip->resize(320, 480);
        strip->show();
        strip->buildUI();
    }

    // Only the tab reports, with edge reports filtered out.
    QStringList reportedTabs() const { return delegate->log.filter(QStringLiteral("tab ")); }

    // 0, 320 and 640 for the three home pages.
    int contentOffset() const { return strip->rootScrollView()->horizontalScrollBar()->value(); }

    void swipe(int dx, QWidget* on = nullptr) { swipeStrip(strip.get(), dx, on); }

    void TearDown() override
    {
        strip.reset();
        delegate.reset();
        AppTest::TearDown();
    }

    std::unique_ptr<RecordingDelegate> delegate;
    std::unique_ptr<SUNSlideSwitchView> strip;
};

// With these three titles the badge sits on the third title and the task badge on the second, as
// the badge test checks.
const QStringList kHomeTitles = { QStringLiteral("抢单"), QStringLiteral("我的任务"), QStringLiteral("我的消息") };

} // namespace

TEST_F(SlideSwitchTest, BadgeCountsFollowTheNotifications)
{
    build(kHomeTitles);
    QPushButton* badge = findWidget<QPushButton>(strip.get(), "redBtn");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->parentWidget(), strip->titleButton(2));
    EXPECT_EQ(badge->geometry(), QRect(84, 12, 20, 20));
    EXPECT_TRUE(badge->text().isEmpty());

    // The badge's picture is kept in its backgroundImage property; a null image means none is set.
    auto hasBackground = [badge] { return !badge->property("backgroundImage").value<QImage>().isNull(); };
    // What the badge itself paints, on nothing.
    auto paints = [badge] {
        QImage image(badge->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        badge->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) != 0)
                    return true;
        return false;
    };
    EXPECT_FALSE(paints());
    struct Step {
        QVariant count;
        QString title;
        bool background;
    };
    // Zero and below take the picture away and leave the last number, which
    // is not shown: the badge shows nothing without its picture.
    const Step steps[] = {
        { QStringLiteral("100"), QStringLiteral("99+"), true },
        { QStringLiteral("99"), QStringLiteral("99"), true },
        { QStringLiteral("0"), QStringLiteral("99"), false },
        { QStringLiteral("007"), QStringLiteral("007"), true },
        { QStringLiteral("-2"), QStringLiteral("007"), false },
        { QStringLiteral("12345678901234567890123"), QStringLiteral("99+"), true },
        { QStringLiteral("abc"), QStringLiteral("99+"), false },
        { 5, QStringLiteral("5"), true },
    };
    // Counts above 99 show 99+, including a 23-digit one, and 007 keeps its leading zeros as text.
    // abc behaves like zero, keeping the previous 99+ without a picture, and a plain int 5 is read
    // like its string form.
    for (const Step& step : steps) {
        NotificationCenter::defaultCenter().post(QStringLiteral("changeNum"), step.count);
        EXPECT_EQ(badge->text(), step.title) << step.count.toString().toStdString();
        EXPECT_EQ(hasBackground(), step.background) << step.count.toString().toStdString();
        // paints checks what actually renders, so a number kept without its picture draws nothing.
        EXPECT_EQ(paints(), step.background) << step.count.toString().toStdString();
    }

    // The task badge hears only its own notification.
    QPushButton* taskBadge = findWidget<QPushButton>(strip.get(), "taskRedBtn");
    ASSERT_NE(taskBadge, nullptr);
    EXPECT_EQ(taskBadge->parentWidget(), strip->titleButton(1));
    EXPECT_TRUE(taskBadge->text().isEmpty());
    NotificationCenter::defaultCenter().post(QStringLiteral("taskChangeNum"), QStringLiteral("3"));
    EXPECT_EQ(taskBadge->text(), QStringLiteral("3"));
    EXPECT_EQ(badge->text(), QStringLiteral("5"));

    // Destroying the strip removes both badge observers from the notification center.
    strip.reset();
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(QStringLiteral("changeNum")), 0);
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(QStringLiteral("taskChangeNum")), 0);
}

TEST_F(SlideSwitchTest, TwoTabsSplitTheWidthAndCarryNoBadge)
{
    build({ QStringLiteral("学习资料"), QStringLiteral("常见问题") });
    ASSERT_EQ(strip->viewArray().size(), 2);
    // Two titles split the 320 width into 160 each, 44 high. The underline is the bottom 4 points
    // of the selected title, and pages start below the titles.
    EXPECT_EQ(strip->titleButton(0)->geometry(), QRect(0, 0, 160, 44));
    EXPECT_EQ(strip->titleButton(1)->geometry(), QRect(160, 0, 160, 44));
    EXPECT_EQ(strip->titleButton(1)->text(), QStringLiteral("常见问题"));
    EXPECT_EQ(strip->redBtn(), nullptr);
    EXPECT_EQ(strip->taskRedBtn(), nullptr);
    EXPECT_EQ(strip->underline()->geometry(), QRect(0, 40, 160, 4));
    EXPECT_EQ(delegate->pages.at(1)->geometry(), QRect(320, 0, 320, 480 - 44));
    // Building reports the starting tab exactly once.
    EXPECT_EQ(delegate->log, QStringList { QStringLiteral("tab 0") });
    // With two tabs no badge is made, so nothing listens for changeNum.
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(QStringLiteral("changeNum")), 0);
}

TEST_F(SlideSwitchTest, TappingATitleMovesTheUnderlineThenThePagesThenReports)
{
    build(kHomeTitles);
    delegate->log.clear();
    // The second title is named tab101 and selects channel ID 101.
    QPushButton* second = findWidget<QPushButton>(strip.get(), "tab101");
    ASSERT_NE(second, nullptr);
    second->click();
    EXPECT_TRUE(second->isChecked());
    EXPECT_FALSE(strip->titleButton(0)->isChecked());
    EXPECT_EQ(strip->userSelectedChannelID(), 101);
    // The tap checks the title at once, but nothing is reported until the underline finishes
    // moving.
    EXPECT_TRUE(delegate->log.isEmpty());

    // 50 ms before the underline animation ends, the underline is between the two titles and the
    // pages have not moved.
    advance(SUNSlideSwitchView::kUnderlineMs - 50);
    EXPECT_GT(strip->underline()->x(), 0);
    EXPECT_LT(strip->underline()->x(), second->x());
    EXPECT_TRUE(delegate->log.isEmpty());
    EXPECT_EQ(contentOffset(), 0);

    // At the end the underline rests under the second title and the tab is reported; only then do
    // the pages scroll, reaching 320 after kPageScrollMs.
    advance(50);
    EXPECT_EQ(strip->underline()->geometry(), QRect(second->x(), 40, second->width(), 4));
    EXPECT_EQ(delegate->log, QStringList { QStringLiteral("tab 1") });
    advance(SUNSlideSwitchView::kPageScrollMs);
    EXPECT_EQ(contentOffset(), 320);

    // The title already shown: nothing moves, nothing is reported.
    second->click();
    advance(1000);
    EXPECT_EQ(delegate->log, QStringList { QStringLiteral("tab 1") });
    EXPECT_EQ(contentOffset(), 320);
}

TEST_F(SlideSwitchTest, SwipingSelectsTheTitleWithoutScrollingThePagesTwice)
{
    build(kHomeTitles);
    delegate->log.clear();
    // scrolls counts every change of the paging scroll value, to show that the underline step does
    // not scroll the pages a second time.
    int scrolls = 0;
    QObject::connect(
        strip->rootScrollView()->horizontalScrollBar(), &QScrollBar::valueChanged, [&scrolls] { ++scrolls; });

    // Over a page's own widget as well as over empty content.
    auto* label = new QLabel(QStringLiteral("row"), delegate->pages.at(0));
    label->setGeometry(0, 0, 320, 300);
    label->show();
    // Dragging over the label shows that drags over a page's own widgets still move the pages: the
    // content follows the finger by 120 points, then settles on page 1.
    swipe(-120, label);
    EXPECT_EQ(contentOffset(), 120);
    advance(SUNSlideSwitchView::kPageScrollMs);
    EXPECT_EQ(contentOffset(), 320);
    // The title is checked as soon as the pages settle, while the underline has not moved and
    // nothing is reported.
    EXPECT_TRUE(strip->titleButton(1)->isChecked());
    EXPECT_EQ(strip->underline()->x(), 0);
    EXPECT_TRUE(reportedTabs().isEmpty());

    const int scrollsBeforeUnderline = scrolls;
    advance(SUNSlideSwitchView::kUnderlineMs);
    EXPECT_EQ(strip->underline()->x(), strip->titleButton(1)->x());
    EXPECT_EQ(reportedTabs(), QStringList { QStringLiteral("tab 1") });
    advance(1000);
    // No scroll happened during or after the underline animation.
    EXPECT_EQ(scrolls, scrollsBeforeUnderline);
    EXPECT_EQ(contentOffset(), 320);

    // A short drag settles back on its own page and selects nothing new.
    swipe(-30);
    advance(1000);
    EXPECT_EQ(contentOffset(), 320);
    EXPECT_EQ(reportedTabs(), QStringList { QStringLiteral("tab 1") });

    // ...and the next title tap still moves the pages.
    strip->titleButton(2)->click();
    advance(SUNSlideSwitchView::kUnderlineMs + SUNSlideSwitchView::kPageScrollMs);
    EXPECT_EQ(contentOffset(), 640);
    EXPECT_EQ(reportedTabs().last(), QStringLiteral("tab 2"));
}

TEST_F(SlideSwitchTest, DraggingPastAnEndReportsThatEdge)
{
    build(kHomeTitles);
    delegate->log.clear();
    // A rightward drag on the first page passes its left end: the edge is reported, no tab is
    // reselected and the content returns to 0.
    swipe(80);
    advance(1000);
    EXPECT_TRUE(delegate->log.contains(QStringLiteral("left edge")));
    EXPECT_FALSE(delegate->log.contains(QStringLiteral("tab 0")));
    EXPECT_EQ(contentOffset(), 0);

    // Tapping the third title and letting both animations finish puts the strip on its last page
    // before the drag past the right end.
    strip->titleButton(2)->click();
    advance(1000);
    delegate->log.clear();
    swipe(-80);
    advance(1000);
    EXPECT_TRUE(delegate->log.contains(QStringLiteral("right edge")));
    EXPECT_EQ(contentOffset(), 640);
}

TEST_F(SlideSwitchTest, AStripWithIndexOneReportsItTwice)
{
    build(kHomeTitles, 1);
    EXPECT_TRUE(strip->titleButton(1)->isChecked());
    EXPECT_FALSE(strip->titleButton(0)->isChecked());
    // The start index is reported once during build.
    EXPECT_EQ(delegate->log, QStringList { QStringLiteral("tab 1") });
    EXPECT_EQ(contentOffset(), 320);
    // Under the tab shown from the first paint, not sliding in from tab 0.
    const QRect underTab1(strip->titleButton(1)->x(), 40, strip->titleButton(1)->width(), 4);
    EXPECT_EQ(strip->underline()->geometry(), underTab1);
    advance(SUNSlideSwitchView::kUnderlineMs / 2);
    EXPECT_EQ(strip->underline()->geometry(), underTab1);
    // By one and a half underline periods a second report of tab 1 has followed, with the
    // underline still under tab 1.
    advance(SUNSlideSwitchView::kUnderlineMs);
    EXPECT_EQ(delegate->log, (QStringList { QStringLiteral("tab 1"), QStringLiteral("tab 1") }));
    EXPECT_EQ(strip->underline()->x(), strip->titleButton(1)->x());
}

TEST(SlideSwitchColour, HexTextGivesTheColour)
{
    // Six hex digits give red, green and blue in that order; empty text gives black.
    EXPECT_EQ(SUNSlideSwitchView::colorFromHexRGB(QStringLiteral("4F8FC2")), QColor(0x4f, 0x8f, 0xc2));
    EXPECT_EQ(SUNSlideSwitchView::colorFromHexRGB(QString()), QColor(Qt::black));
}

namespace
{
// Counts viewDidLoad calls, to show that a screen handed over as a page is loaded only once.
struct CountingScreen : ViewController {
    int loads = 0;

protected:
    void viewDidLoad() override { ++loads; }
};
} // namespace

TEST_F(SlideSwitchTest, ScreensOnTheTabsAreLoadedOnce)
{
    // This test wires the strip by hand, with no size or show, and gives it a ViewController as
    // its only page.
    delegate = std::make_unique<RecordingDelegate>(QStringList {});
    auto* screen = new CountingScreen;
    screen->setWindowTitle(QStringLiteral("抢单"));
    delegate->pages << screen;
    strip = std::make_unique<SUNSlideSwitchView>();
    strip->setSlideSwitchViewDelegate(delegate.get());
    strip->buildUI();
    // A second buildUI must not load the screen again.
    strip->buildUI();
    EXPECT_EQ(screen->loads, 1);
    // Three parent levels up from the screen is the root scroll view, so the screen sits inside
    // its scrolled content.
    EXPECT_EQ(screen->parentWidget()->parentWidget()->parentWidget(), strip->rootScrollView());
}
