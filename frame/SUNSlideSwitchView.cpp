/*
 * Implements a tab strip: a horizontally scrolling row of titles with a sliding underline above a
 * paging area that holds the pages side by side. buildUI asks the delegate for the pages, then
 * createNameButtons builds the titles, divider lines and count badges; layoutSubviews sizes
 * everything to the strip's width and keeps the shown page and the underline in step. A tap on a
 * title animates the underline and then scrolls the pages; a swipe settles on a page and then
 * selects its title through selectNameButton, with m_isRootScroll telling the selection not to
 * scroll the pages again. Two titles also get count badges fed by notifications.
 */
#include "frame/SUNSlideSwitchView.h"

#include "foundation/util/StretchableImage.h"
#include "foundation/widgets/StepAnimation.h"
#include "frame/TextNumber.h"
#include "platform/BundleImage.h"
#include "platform/NotificationCenter.h"
#include "platform/ViewController.h"
#include "platform/WindowHost.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace
{

const QString kMessageTitle = QStringLiteral("我的消息");
const QString kTaskTitle = QStringLiteral("我的任务");

QColor grey(qreal level)
{
    return QColor::fromRgbF(level, level, level);
}

// A title of the row. Its checked state is the tab's selection, which only the
// strip changes: a click never toggles it.
class TabButton : public QPushButton
{
public:
    TabButton(const QString& title, SUNSlideSwitchView* strip, QWidget* parent)
        : QPushButton(title, parent)
        , m_strip(strip)
    {
        // Checkable so that paintEvent can pick the selected background and colour from isChecked.
        setCheckable(true);
        QFont f = font();
        f.setPixelSize(15);
        setFont(f);
        setCursor(Qt::PointingHandCursor);
    }
    QImage normalBackground;
    QImage selectedBackground;

protected:
    void nextCheckState() override { }
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QImage& bg = isChecked() ? selectedBackground : normalBackground;
        if (!bg.isNull())
            p.drawImage(rect(), bg);
        // The colours are read from the strip at each paint, so a change of the strip's colours
        // shows at the next repaint.
        p.setPen(isChecked() ? m_strip->tabItemSelectedColor() : m_strip->tabItemNormalColor());
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    SUNSlideSwitchView* m_strip;
};

// The count badge: white text on its background image. Without the image
// (no count yet, or the count went to zero) it shows nothing: the title it
// keeps would stand out in white on the strip's grey. Taps go through to the
// tab under it.
class BadgeButton : public QPushButton
{
public:
    explicit BadgeButton(QWidget* parent)
        : QPushButton(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = font();
        f.setPixelSize(10);
        setFont(f);
    }
    void setBackgroundImage(const QImage& image)
    {
        // Kept as a dynamic property; a null image makes paintEvent return early, hiding the
        // badge.
        setProperty("backgroundImage", image);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QImage bg = property("backgroundImage").value<QImage>();
        if (bg.isNull())
            return;
        p.drawImage(rect(), bg);
        p.setPen(Qt::white);
        p.setFont(font());
        p.drawText(rect(), Qt::AlignCenter, text());
    }
};

// The underline: the stretchable picture, or a bar in the selected colour
// while the bundle lacks the picture.
class Underline : public QWidget
{
public:
    Underline(SUNSlideSwitchView* strip, QWidget* parent)
        : QWidget(parent)
        , m_strip(strip)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        if (m_strip->shadowImage().isNull())
            p.fillRect(rect(), m_strip->tabItemSelectedColor());
        else
            m_strip->shadowImage().paint(p, rect());
    }

private:
    SUNSlideSwitchView* m_strip;
};

QImage badgeBackground()
{
    // The bundle is asked again at each call; the drawn disc is made only when it returns a null
    // image.
    QImage image = BundleImage::image(QStringLiteral("icon_num_bg.png"));
    if (!image.isNull())
        return image;
    // A red disc stands in while the bundle lacks the picture.
    image = QImage(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xe6, 0x3b, 0x2e));
    p.drawEllipse(image.rect());
    return image;
}

} // namespace

// The paging content: the pages side by side, moved by dragging anywhere on
// them (also over the pages' own widgets) and settling on a page boundary.
class SUNSlideSwitchViewPaging : public QScrollArea
{
public:
    explicit SUNSlideSwitchViewPaging(SUNSlideSwitchView* strip)
        : QScrollArea(strip)
        , m_strip(strip)
    {
        setFrameShape(QFrame::NoFrame);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setWidgetResizable(false);
        // Filtering the viewport catches presses on empty page space; the pages' own widgets get
        // the filter through watch.
        viewport()->installEventFilter(this);
        // Each offset change, dragged or animated, refreshes the strip's scroll-direction flag.
        connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { m_strip->scrollViewDidScroll(); });
    }

    int offset() const { return horizontalScrollBar()->value(); }

    // Clamped to the scroll bar's range, so an offset set before the range is known ends at 0.
    void setOffset(int x) { horizontalScrollBar()->setValue(std::clamp(x, 0, horizontalScrollBar()->maximum())); }

    void scrollTo(int x, bool animated, StepAnimation::Done done = {})
    {
        // Stopping first keeps an earlier animation from fighting the new one.
        m_animation.stop();
        const int from = offset();
        // The std::max keeps clamp's upper bound from falling below its lower bound of 0.
        const int to = std::clamp(x, 0, std::max(0, horizontalScrollBar()->maximum()));
        // An instant jump, or a target already reached, still runs done so the strip hears that
        // the move ended.
        if (!animated || from == to) {
            setOffset(to);
            if (done)
                done();
            return;
        }
        m_animation.start(
            this, SUNSlideSwitchView::kPageScrollMs,
            [this, from, to](qreal t) {
                // Ease-out curve: halfway through the time, three quarters of the way is covered,
                // e.g. from 0 to 320 the offset is 240 at t = 0.5.
                const qreal eased = 1 - (1 - t) * (1 - t);
                setOffset(int(std::lround(from + (to - from) * eased)));
            },
            std::move(done));
    }

    // Pages and everything later added below them hear drags too.
    void watch(QObject* object)
    {
        // Anything that is not a widget is skipped; widgets get the filter, and so do all their
        // children, recursively.
        if (!object->isWidgetType())
            return;
        object->installEventFilter(this);
        for (QObject* child : object->children())
            watch(child);
    }

protected:
    // Pages turn by a swipe or a title only; a sideways wheel or touchpad turn
    // would leave them half-way.
    void wheelEvent(QWheelEvent* event) override { event->ignore(); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // While the synthetic release of cancelPress travels, the filter stands aside so the
        // release reaches its widgets untouched.
        if (m_cancelling)
            return QScrollArea::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::ChildAdded:
            // Children added below watched widgets are watched too; the viewport's own child, the
            // pages widget, is watched when the strip is built.
            if (watched != viewport())
                watch(static_cast<QChildEvent*>(event)->child());
            return QScrollArea::eventFilter(watched, event);
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton)
                return QScrollArea::eventFilter(watched, event);
            // The press itself passes on unchanged: whether it becomes a drag is only decided by
            // the moves that follow.
            m_tracking = true;
            m_dragging = false;
            m_pressPos = e->globalPosition().toPoint();
            m_startOffset = offset();
            return QScrollArea::eventFilter(watched, event);
        }
        case QEvent::MouseMove: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (!m_tracking || !(e->buttons() & Qt::LeftButton))
                return QScrollArea::eventFilter(watched, event);
            const QPoint delta = e->globalPosition().toPoint() - m_pressPos;
            if (!m_dragging) {
                // A drag starts only after a move beyond the platform drag distance that is wider
                // than tall; e.g. 20 across and 5 down starts one, 20 across and 30 down does not,
                // so vertical scrolling and clicks inside pages go on.
                if (std::abs(delta.x()) < QApplication::startDragDistance()
                    || std::abs(delta.x()) <= std::abs(delta.y()))
                    return QScrollArea::eventFilter(watched, event);
                m_dragging = true;
                m_animation.stop();
                // From here the press is taken from the widget that got it, and later moves are
                // swallowed by returning true.
                cancelPress(watched);
                m_strip->scrollViewWillBeginDragging();
                m_strip->scrollHandlePan({ SlidePan::Began, delta });
            }
            // A move to the right (positive delta) lowers the offset, towards earlier pages.
            setOffset(m_startOffset - delta.x());
            m_strip->scrollHandlePan({ SlidePan::Changed, delta });
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto* e = static_cast<QMouseEvent*>(event);
            if (e->button() != Qt::LeftButton || !m_tracking)
                return QScrollArea::eventFilter(watched, event);
            m_tracking = false;
            // A release without a drag goes on as an ordinary click.
            if (!m_dragging)
                return QScrollArea::eventFilter(watched, event);
            m_dragging = false;
            m_strip->scrollHandlePan({ SlidePan::Ended, e->globalPosition().toPoint() - m_pressPos });
            settle();
            return true;
        }
        default:
            return QScrollArea::eventFilter(watched, event);
        }
    }

private:
    // Lets the widget that took the press forget it, so no click follows.
    void cancelPress(QObject* watched)
    {
        if (watched == viewport())
            return;
        // Buttons click only on a release over themselves, so a release at a point far off ends
        // their press without a click.
        const QPointF away(-100000, -100000);
        QMouseEvent release(QEvent::MouseButtonRelease, away, away, away, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        // The release travels up through watched parents: they must not take it.
        m_cancelling = true;
        QCoreApplication::sendEvent(watched, &release);
        m_cancelling = false;
    }

    // A drag of a fifth of a page turns to the neighbour in its direction.
    void settle()
    {
        // The std::max calls keep the divisions defined while the viewport still has width 0.
        const int page = std::max(1, viewport()->width());
        const int pages = std::max(1, widget() ? widget()->width() / page : 1);
        // The start page is rounded from the start offset; e.g. with 320-wide pages and a start of
        // 640, ending at 720 (past 640 + 64) turns to the page at 960, while ending at 690 settles
        // back at 640.
        const int start = int(std::lround(double(m_startOffset) / page));
        int target = start;
        if (offset() > m_startOffset + page / 5)
            target = start + 1;
        else if (offset() < m_startOffset - page / 5)
            target = start - 1;
        // Clamped to the pages there are, so dragging past the first or last page bounces back.
        target = std::clamp(target, 0, pages - 1);
        scrollTo(target * page, true, [this] { m_strip->scrollViewDidEndDecelerating(); });
    }

    SUNSlideSwitchView* m_strip;
    StepAnimation m_animation;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_cancelling = false;
    QPoint m_pressPos;
    int m_startOffset = 0;
};

// The default delegate handlers do nothing, so a delegate overrides only those it needs.
void SUNSlideSwitchViewDelegate::didselectTab(SUNSlideSwitchView*, int) { }

void SUNSlideSwitchViewDelegate::panLeftEdge(SUNSlideSwitchView*, const SlidePan&) { }

void SUNSlideSwitchViewDelegate::panRightEdge(SUNSlideSwitchView*, const SlidePan&) { }

SUNSlideSwitchView::SUNSlideSwitchView(QWidget* parent)
    : QWidget(parent)
    , m_underlineAnimation(std::make_unique<StepAnimation>())
    , m_titleAnimation(std::make_unique<StepAnimation>())
{
    initValues();
}

SUNSlideSwitchView::~SUNSlideSwitchView()
{
    // Both animations are stopped while the strip is still whole, so their step callbacks, which
    // reach into the strip, do not run again.
    m_underlineAnimation->stop();
    m_titleAnimation->stop();
}

void SUNSlideSwitchView::initValues()
{
    auto* top = new QScrollArea(this);
    top->setObjectName(QStringLiteral("topScrollView"));
    top->setFrameShape(QFrame::NoFrame);
    top->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    top->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    top->setWidgetResizable(false);
    // width() is still the construction size here; layoutSubviews sets the real geometry once the
    // strip is resized.
    top->setGeometry(0, 0, width(), kTitleHeight);
    QPalette palette = top->palette();
    palette.setColor(QPalette::Window, grey(0.93));
    top->setPalette(palette);
    top->viewport()->setPalette(palette);
    top->viewport()->setAutoFillBackground(true);
    // Made without a parent: setWidget below takes the row as the scroll area's content.
    m_titleRow = new QWidget;
    m_titleRow->setObjectName(QStringLiteral("titleRow"));
    m_titleRow->setPalette(palette);
    m_titleRow->setAutoFillBackground(true);
    top->setWidget(m_titleRow);
    m_topScrollView = top;

    // The selection is kept as a tag, kFirstTag plus the tab index, and starts at the first tab.
    m_userSelectedChannelID = kFirstTag;

    auto* root = new SUNSlideSwitchViewPaging(this);
    root->setObjectName(QStringLiteral("rootScrollView"));
    root->setGeometry(0, kTitleHeight, width(), std::max(0, height() - kTitleHeight));
    m_pages = new QWidget;
    m_pages->setObjectName(QStringLiteral("pages"));
    root->setWidget(m_pages);
    // Pages later parented to m_pages are caught through ChildAdded, so drags over them scroll the
    // pages.
    root->watch(m_pages);
    m_rootScrollView = root;

    m_userContentOffsetX = 0;
    m_viewArray.clear();
    m_isBuildUI = false;
}

int SUNSlideSwitchView::stripWidth() const
{
    // Before its first layout the strip has Qt's default size, not the screen's.
    return testAttribute(Qt::WA_Resized) && width() > 0 ? width() : WindowHost::kWidth;
}

void SUNSlideSwitchView::buildUI()
{
    // A call without a delegate leaves m_isBuildUI false, so a later call can still build.
    if (m_isBuildUI || !m_delegate)
        return;
    const int count = m_delegate->numberOfTab(this);
    for (int i = 0; i < count; ++i) {
        QWidget* page = m_delegate->viewOfTab(this, i);
        // A null page is skipped, so the titles follow only the pages there are, and their indexes
        // may differ from the delegate's.
        if (!page)
            continue;
        // Taking a screen's view loads it.
        if (auto* screen = qobject_cast<ViewController*>(page))
            screen->loadViewIfNeeded();
        m_viewArray.append(page);
        // Reparenting into m_pages raises ChildAdded there, which installs the drag filter on the
        // page and its widgets.
        page->setParent(m_pages);
        page->show();
    }
    createNameButtons();
    // The delegate hears the initial selection first; m_isBuildUI must be set before
    // layoutSubviews, which otherwise stops after placing the two scroll areas.
    reportTab(m_userSelectedChannelID - kFirstTag);
    m_isBuildUI = true;
    layoutSubviews();
}

void SUNSlideSwitchView::createNameButtons()
{
    m_shadowImageView = new Underline(this, m_titleRow);
    m_shadowImageView->setObjectName(QStringLiteral("shadowImageView"));

    const int n = int(m_viewArray.size());
    // Each title gets an equal share of the strip, e.g. 4 pages on a 320-wide strip make 80-wide
    // titles; leftover pixels from the division stay uncovered.
    const int w = n > 0 ? stripWidth() / n : 0;
    for (int i = 0; i < n; ++i) {
        const QString title = m_viewArray.at(i)->windowTitle();
        auto* button = new TabButton(title, this, m_titleRow);
        button->setObjectName(QStringLiteral("tab%1").arg(kFirstTag + i));
        // The tag is what selectNameButton reads back to know which tab a button stands for.
        button->setProperty("tag", kFirstTag + i);
        button->normalBackground = m_normalBackground;
        button->selectedBackground = m_selectedBackground;
        button->setGeometry(i * w, 0, w, kTitleHeight);
        connect(button, &QPushButton::clicked, this, [this, button] { selectNameButton(button); });
        m_titleButtons.append(button);
        // The first title starts selected, with the underline beneath it.
        if (i == 0) {
            setButtonSelected(button, true);
            m_shadowImageView->setGeometry(0, 40, w, 4);
        }
        // When m_index names this title, selectNameButton unchecks the first title and selects
        // this one, animating from the underline just placed under it.
        if (i == m_index) {
            // The first paint already shows the underline under the tab shown.
            m_shadowImageView->setGeometry(i * w, 40, w, 4);
            selectNameButton(button);
        }

        auto* line = new QWidget(button);
        line->setObjectName(QStringLiteral("line"));
        // A 1-pixel divider inside the title; layoutSubviews finds it again by its name to resize
        // it.
        line->setGeometry(0, 43, w, 1);
        QPalette palette = line->palette();
        palette.setColor(QPalette::Window, grey(0.88));
        line->setPalette(palette);
        line->setAutoFillBackground(true);

        // Only the titles equal to the two fixed titles observe a count notification, with this
        // strip as observer, and get a badge.
        if (title == kMessageTitle) {
            NotificationCenter::defaultCenter().setObserver(
                this, QStringLiteral("changeNum"), [this](const QVariant& count) { changeNum(count); });
            m_redBtn = addBadge(button, QStringLiteral("redBtn"));
        } else if (title == kTaskTitle) {
            NotificationCenter::defaultCenter().setObserver(
                this, QStringLiteral("taskChangeNum"), [this](const QVariant& count) { taskChangeNum(count); });
            m_taskRedBtn = addBadge(button, QStringLiteral("taskRedBtn"));
        }
        button->show();
    }
    m_shadowImageView->raise();
    m_shadowImageView->show();
    m_titleRow->resize(w * n, kTitleHeight);
}

QPushButton* SUNSlideSwitchView::addBadge(QPushButton* tabButton, const QString& name)
{
    auto* badge = new BadgeButton(tabButton);
    badge->setObjectName(name);
    // A fixed place inside the title, not scaled with the title's width.
    badge->setGeometry(84, 12, 20, 20);
    badge->show();
    return badge;
}

QPushButton* SUNSlideSwitchView::titleButton(int number) const
{
    // An out-of-range number gives null, which setButtonSelected and selectNameButton treat as no
    // button.
    return number >= 0 && number < m_titleButtons.size() ? m_titleButtons.at(number) : nullptr;
}

void SUNSlideSwitchView::setButtonSelected(QPushButton* button, bool selected)
{
    if (button)
        button->setChecked(selected);
}

void SUNSlideSwitchView::reportTab(int number)
{
    // The delegate is told first, then the signal goes to any other listeners.
    if (m_delegate)
        m_delegate->didselectTab(this, number);
    Q_EMIT tabSelected(number);
}

void SUNSlideSwitchView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutSubviews();
}

void SUNSlideSwitchView::layoutSubviews()
{
    // A set right-side button with a nonzero width takes the right end of the top row and narrows
    // the title scroll area by its width.
    int rowWidth = width();
    if (m_rigthSideButton && m_rigthSideButton->width() > 0) {
        const int bw = m_rigthSideButton->width();
        m_rigthSideButton->setGeometry(width() - bw, 0, bw, kTitleHeight);
        rowWidth -= bw;
    }
    m_topScrollView->setGeometry(0, 0, rowWidth, kTitleHeight);
    m_rootScrollView->setGeometry(0, kTitleHeight, width(), std::max(0, height() - kTitleHeight));
    // Before buildUI only the two scroll areas are placed.
    if (!m_isBuildUI)
        return;

    // The titles share the strip's width; the underline stays under its title.
    const int n = int(m_titleButtons.size());
    // Titles share the full strip width, not the narrowed row, e.g. width 360 and 3 titles give
    // 120 each; the narrowed row then scrolls.
    const int w = n > 0 ? width() / n : 0;
    for (int i = 0; i < n; ++i) {
        m_titleButtons.at(i)->setGeometry(i * w, 0, w, kTitleHeight);
        if (auto* line = m_titleButtons.at(i)->findChild<QWidget*>(QStringLiteral("line"), Qt::FindDirectChildrenOnly))
            line->setGeometry(0, 43, w, 1);
    }
    m_titleRow->resize(w * n, kTitleHeight);
    // While the underline moves, its animation places it, since each step heads for the button's
    // current place.
    if (!m_underlineAnimation->isRunning()) {
        if (QPushButton* selected = titleButton(selectedTab()))
            m_shadowImageView->setGeometry(selected->x(), 40, selected->width(), 4);
    }

    const int pageWidth = width();
    const int pageHeight = m_rootScrollView->height();
    m_pages->resize(pageWidth * int(m_viewArray.size()), pageHeight);
    // Kept in step here: the scroll area learns of the size only once shown,
    // and the page shown must not wait for that.
    QScrollBar* pagesBar = m_rootScrollView->horizontalScrollBar();
    // The range is the content width less one page, e.g. 3 pages of 320 give 0 to 640.
    pagesBar->setRange(0, std::max(0, m_pages->width() - m_rootScrollView->viewport()->width()));
    for (int i = 0; i < m_viewArray.size(); ++i)
        m_viewArray.at(i)->setGeometry(i * pageWidth, 0, pageWidth, pageHeight);
    // Jumps without animation to the selected page, so a resize keeps that page in view.
    scrollContentTo(selectedTab() * pageWidth, false);
    if (QPushButton* selected = titleButton(selectedTab()))
        adjustScrollViewContentX(selected);
}

void SUNSlideSwitchView::scrollContentTo(int x, bool animated)
{
    static_cast<SUNSlideSwitchViewPaging*>(m_rootScrollView)->scrollTo(x, animated);
}

void SUNSlideSwitchView::adjustScrollViewContentX(QPushButton* button)
{
    QScrollBar* bar = m_topScrollView->horizontalScrollBar();
    const int originX = button->x();
    const int offsetX = bar->value();
    const int visible = m_topScrollView->viewport()->width();
    int target = offsetX;
    // Scrolls the title row just enough to show the whole title: visible 300, offset 0 and a title
    // at 280 of width 80 give 60; a title left of the offset scrolls to its own x.
    if (originX - offsetX > visible - button->width())
        target = originX + button->width() - visible;
    else if (originX < offsetX)
        target = originX;
    if (target == offsetX)
        return;
    const int from = offsetX;
    // A linear move, unlike the eased scroll of the pages.
    m_titleAnimation->start(this, kPageScrollMs,
        [bar, from, target](qreal t) { bar->setValue(int(std::lround(from + (target - from) * t))); });
}

void SUNSlideSwitchView::selectNameButton(QPushButton* button)
{
    if (!button)
        return;
    adjustScrollViewContentX(button);
    const int tag = button->property("tag").toInt();
    // A new tag unchecks the old title and records the selection before the test below, which then
    // only looks at the tapped button's own state.
    if (tag != m_userSelectedChannelID) {
        setButtonSelected(titleButton(m_userSelectedChannelID - kFirstTag), false);
        m_userSelectedChannelID = tag;
    }
    // A checked button was already selected, so nothing animates; tapping it again emits
    // tabSelected, but the delegate's didselectTab is not called.
    if (button->isChecked()) {
        // Nothing moves, so a swipe that settled back on its own tab must not
        // keep the pages still at the next tap of a title.
        m_isRootScroll = false;
        Q_EMIT tabSelected(tag - kFirstTag);
        return;
    }
    setButtonSelected(button, true);
    const QRect from = m_shadowImageView->geometry();
    m_underlineAnimation->start(
        this, kUnderlineMs,
        [this, from, button](qreal t) {
            // Towards the button where it is now: a layout may move it meanwhile.
            auto lerp = [t](int a, int b) { return int(std::lround(a + (b - a) * t)); };
            m_shadowImageView->setGeometry(lerp(from.x(), button->x()), 40, lerp(from.width(), button->width()), 4);
        },
        [this, tag] {
            // After a swipe the pages are already in place, so only a title tap scrolls them; the
            // flag is cleared for the next selection either way.
            if (!m_isRootScroll)
                scrollContentTo((tag - kFirstTag) * width(), true);
            m_isRootScroll = false;
            reportTab(tag - kFirstTag);
        });
}

void SUNSlideSwitchView::scrollViewWillBeginDragging()
{
    // The offset at the drag's start is the reference for the direction flag and for the test in
    // scrollViewDidEndDecelerating.
    m_userContentOffsetX = m_rootScrollView->horizontalScrollBar()->value();
}

void SUNSlideSwitchView::scrollViewDidScroll()
{
    // True once the offset has grown past where the drag began, i.e. the pages move towards later
    // ones.
    m_isLeftScroll = m_rootScrollView->horizontalScrollBar()->value() > m_userContentOffsetX;
}

void SUNSlideSwitchView::scrollViewDidEndDecelerating()
{
    const int offset = m_rootScrollView->horizontalScrollBar()->value();
    // A drag that starts and settles at offset 0 selects nothing, so bouncing back on the first
    // page changes no state.
    if (m_userContentOffsetX <= 0 && offset <= 0)
        return;
    m_isRootScroll = true;
    // Integer division picks the tab whose page starts at the settled offset, e.g. offset 640 with
    // width 320 gives tab 2.
    const int tab = width() > 0 ? offset / width() : 0;
    selectNameButton(titleButton(tab));
}

void SUNSlideSwitchView::scrollHandlePan(const SlidePan& pan)
{
    if (!m_delegate)
        return;
    const int offset = m_rootScrollView->horizontalScrollBar()->value();
    // At offset 0 the drag is at the first page's left edge, at the range's end at the last page's
    // right edge; in between the delegate hears nothing.
    if (offset <= 0)
        m_delegate->panLeftEdge(this, pan);
    else if (offset >= m_pages->width() - m_rootScrollView->viewport()->width())
        m_delegate->panRightEdge(this, pan);
}

void SUNSlideSwitchView::changeNum(const QVariant& count)
{
    updateBadge(m_redBtn, count);
}

void SUNSlideSwitchView::taskChangeNum(const QVariant& count)
{
    updateBadge(m_taskRedBtn, count);
}

void SUNSlideSwitchView::updateBadge(QPushButton* badge, const QVariant& count)
{
    // The cast relies on badges being made by addBadge; a badge never made is null and the update
    // is skipped.
    auto* button = static_cast<BadgeButton*>(badge);
    if (!button)
        return;
    const QString text = count.toString();
    const qint64 number = TextNumber::integerValue(text);
    // The count text is shown as given, e.g. "5"; 100 or more shows "99+", and zero, negatives or
    // non-numbers clear the image, which hides the badge.
    if (number >= 1) {
        button->setBackgroundImage(badgeBackground());
        button->setText(number >= 100 ? QStringLiteral("99+") : text);
    } else {
        button->setBackgroundImage(QImage());
    }
}

QColor SUNSlideSwitchView::colorFromHexRGB(const QString& hex)
{
    // A null string gives black; otherwise digit pairs make red, green and blue, e.g. "4f8fc2"
    // gives 79, 143, 194, and a pair that is not hex gives 0.
    if (hex.isNull())
        return Qt::black;
    auto component = [&hex](int at) { return hex.mid(at, 2).toInt(nullptr, 16); };
    return QColor(component(0), component(2), component(4));
}

void SUNSlideSwitchView::setRigthSideButton(QPushButton* button)
{
    // Copied first because deleting children changes the list; any earlier child tagged
    // kRightSideTag other than the new button is deleted.
    const QObjectList all = children();
    for (QObject* child : all) {
        if (child != button && child->property("tag").toInt() == kRightSideTag)
            delete child;
    }
    m_rigthSideButton = button;
    if (!button)
        return;
    button->setProperty("tag", kRightSideTag);
    button->setParent(this);
    button->show();
    // Laid out at once so the button takes its place and the title row narrows.
    layoutSubviews();
}
