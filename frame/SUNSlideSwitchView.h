#pragma once

#include "foundation/util/StretchableImage.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>

class QPushButton;
class QScrollArea;
class SUNSlideSwitchView;
class StepAnimation;

// A drag on the paging content, as the strip's edge-pan callbacks see it.
struct SlidePan {
    enum State { Began, Changed, Ended };
    State state = Began;
    QPoint translation; // from where the drag started
};

// The owner of a tab strip supplies its tabs. The optional callbacks do
// nothing unless overridden.
class SUNSlideSwitchViewDelegate
{
public:
    virtual ~SUNSlideSwitchViewDelegate() = default;
    virtual int numberOfTab(SUNSlideSwitchView* view) = 0;
    // The tab's screen; its window title is the tab's title.
    virtual QWidget* viewOfTab(SUNSlideSwitchView* view, int number) = 0;
    virtual void didselectTab(SUNSlideSwitchView* view, int number);
    virtual void panLeftEdge(SUNSlideSwitchView* view, const SlidePan& pan);
    virtual void panRightEdge(SUNSlideSwitchView* view, const SlidePan& pan);
};

// A row of tab titles over horizontally paging content. Tapping a title or
// swiping the content selects a tab; the underline follows the selection in
// 0.25 s. The tabs titled "我的消息" and "我的任务" carry count badges fed by
// "changeNum" and "taskChangeNum".
class SUNSlideSwitchView : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kTitleHeight = 44;
    static constexpr int kFirstTag = 100;
    static constexpr int kRightSideTag = 999;
    static constexpr int kUnderlineMs = 250;
    static constexpr int kPageScrollMs = 250;

    explicit SUNSlideSwitchView(QWidget* parent = nullptr);
    ~SUNSlideSwitchView() override;

    void setSlideSwitchViewDelegate(SUNSlideSwitchViewDelegate* delegate) { m_delegate = delegate; }
    SUNSlideSwitchViewDelegate* slideSwitchViewDelegate() const { return m_delegate; }

    void setTabItemNormalColor(const QColor& color) { m_normalColor = color; }
    void setTabItemSelectedColor(const QColor& color) { m_selectedColor = color; }
    QColor tabItemNormalColor() const { return m_normalColor; }
    QColor tabItemSelectedColor() const { return m_selectedColor; }
    void setTabItemNormalBackgroundImage(const QImage& image) { m_normalBackground = image; }
    void setTabItemSelectedBackgroundImage(const QImage& image) { m_selectedBackground = image; }
    void setShadowImage(const StretchableImage& image) { m_shadowImage = image; }
    const StretchableImage& shadowImage() const { return m_shadowImage; }
    // The tab selected when the titles are built.
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }

    // Builds pages and titles from the delegate; once, after the colours,
    // underline and index are set.
    void buildUI();
    // Selects the tab of a title button (tag 100 + tab number).
    void selectNameButton(QPushButton* button);
    // Scrolls the title row so the button is in view.
    void adjustScrollViewContentX(QPushButton* button);

    void changeNum(const QVariant& count);
    void taskChangeNum(const QVariant& count);

    // "RRGGBB" as a colour; a missing text gives black.
    static QColor colorFromHexRGB(const QString& hex);
    // Optional button at the right end of the title row.
    void setRigthSideButton(QPushButton* button);

    QScrollArea* topScrollView() const { return m_topScrollView; }
    QScrollArea* rootScrollView() const { return m_rootScrollView; }
    const QList<QWidget*>& viewArray() const { return m_viewArray; }
    int userSelectedChannelID() const { return m_userSelectedChannelID; }
    int selectedTab() const { return m_userSelectedChannelID - kFirstTag; }
    // The title button of a tab (tag 100 + number), or null.
    QPushButton* titleButton(int number) const;
    QWidget* underline() const { return m_shadowImageView; }
    QPushButton* redBtn() const { return m_redBtn; }
    QPushButton* taskRedBtn() const { return m_taskRedBtn; }
    bool isBuilt() const { return m_isBuildUI; }

    // The paging content's scroll-view events.
    void scrollViewWillBeginDragging();
    void scrollViewDidScroll();
    void scrollViewDidEndDecelerating();
    void scrollHandlePan(const SlidePan& pan);

Q_SIGNALS:
    // A tab was selected (after the delegate was told), or its title was
    // tapped again while it was selected (the delegate is not told).
    void tabSelected(int number);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void initValues();
    void createNameButtons();
    void layoutSubviews();
    void setButtonSelected(QPushButton* button, bool selected);
    void scrollContentTo(int x, bool animated);
    void reportTab(int number);
    static void updateBadge(QPushButton* badge, const QVariant& count);
    QPushButton* addBadge(QPushButton* tabButton, const QString& name);
    int stripWidth() const;

    QScrollArea* m_topScrollView = nullptr;
    QScrollArea* m_rootScrollView = nullptr;
    QWidget* m_titleRow = nullptr;
    QWidget* m_pages = nullptr;
    QWidget* m_shadowImageView = nullptr;
    QPushButton* m_redBtn = nullptr;
    QPushButton* m_taskRedBtn = nullptr;
    QPointer<QPushButton> m_rigthSideButton;
    QList<QPushButton*> m_titleButtons;
    QList<QWidget*> m_viewArray;
    SUNSlideSwitchViewDelegate* m_delegate = nullptr;

    QColor m_normalColor = Qt::black;
    QColor m_selectedColor = Qt::black;
    QImage m_normalBackground;
    QImage m_selectedBackground;
    StretchableImage m_shadowImage;
    int m_index = 0;
    int m_userSelectedChannelID = kFirstTag;
    int m_userContentOffsetX = 0;
    bool m_isBuildUI = false;
    bool m_isRootScroll = false;
    bool m_isLeftScroll = false;

    std::unique_ptr<StepAnimation> m_underlineAnimation;
    std::unique_ptr<StepAnimation> m_titleAnimation;
};
