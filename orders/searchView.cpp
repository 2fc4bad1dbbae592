/*
 * Builds the order search overlay: a blue bar at the top with a back image, a logo button that
 * closes, a text field and a search button, over a dimmed area below. Return or the search button
 * runs searchClick, which reads the text, closes the overlay and then posts "pushOrder" with the
 * text. Closing detaches the overlay and deletes it later, so no pointer to it may be used
 * afterwards.
 */
#include "orders/searchView.h"

#include "foundation/util/StretchableImage.h"
#include "foundation/widgets/myTextFiledView.h"
#include "platform/BundleImage.h"
#include "platform/NotificationCenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace
{
// The bar stands where the navigation bar stands: at the top, as there is no
// status bar above it here.
constexpr int kTop = 0;

// A borderless, transparent icon button whose icon fills its frame. It takes no focus, so the
// field keeps the keyboard.
QPushButton* imageButton(
    QWidget* parent, const char* name, const QRect& frame, const QString& image, const QString& mark)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(frame);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCursor(Qt::PointingHandCursor);
    Q_UNUSED(mark);
    button->setIcon(QIcon(imageWithName(image)));
    button->setIconSize(frame.size());
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    return button;
}
} // namespace

searchView::searchView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
    , m_bar(new QWidget(this))
    , m_dimView(new QWidget(this))
    , m_textFiled(nullptr)
{
    setObjectName(QStringLiteral("searchView"));
    setGeometry(frame);
    const int w = frame.width();
    const int h = frame.height();

    m_bar->setObjectName(QStringLiteral("bar"));
    // The bar is 44 high and the dim view takes the rest; a 320 by 480 frame, for example, gives a
    // dim area 320 by 436 starting at y 44.
    m_bar->setGeometry(0, kTop, w, kBarHeight);
    m_bar->setAttribute(Qt::WA_StyledBackground);
    m_bar->setStyleSheet(QStringLiteral("#bar { background: #2f7fc8; border-image: url(%1); }")
                             .arg(BundleImage::path(QStringLiteral("01bg_44.png"))));

    m_dimView->setObjectName(QStringLiteral("dimView"));
    m_dimView->setGeometry(0, kTop + kBarHeight, w, h - kBarHeight);
    m_dimView->setAttribute(Qt::WA_StyledBackground);
    m_dimView->setStyleSheet(QStringLiteral("#dimView { background: rgba(0, 0, 0, 178); }"));

    auto* back = new QLabel(m_bar);
    back->setObjectName(QStringLiteral("backImage"));
    back->setGeometry(16, 14, 15, 15);
    back->setPixmap(imageWithName(QStringLiteral("logo_back_light.png")));
    back->setScaledContents(true);

    QPushButton* logo
        = imageButton(m_bar, "dissmiss", QRect(39, 9, 40, 25), QStringLiteral("logo.png"), QStringLiteral("Z"));
    connect(logo, &QPushButton::clicked, this, &searchView::dissmiss);

    // The field is the overlay's child, laid over the bar, w - 170 wide from x 105. On a 320-wide
    // frame it spans 105 to 255, clear of the search button at 280.
    m_textFiled = new myTextFiledView(QRect(105, kTop + 10, w - 170, 30), this);
    m_textFiled->setObjectName(QStringLiteral("textFiled"));
    QLineEdit* field = m_textFiled->textField();
    field->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = field->palette();
    // White text, to stand out on the blue bar.
    palette.setColor(QPalette::Text, Qt::white);
    field->setPalette(palette);
    connect(field, &QLineEdit::returnPressed, this, &searchView::searchClick);

    QPushButton* search = imageButton(
        m_bar, "searchClick", QRect(w - 40, 10, 25, 25), QStringLiteral("z_search.png"), QStringLiteral("⌕"));
    connect(search, &QPushButton::clicked, this, &searchView::searchClick);

    m_textFiled->raise();
}

void searchView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_textFiled->textField()->setFocus();
}

void searchView::searchClick()
{
    // Taken before closing: the text goes with the overlay.
    const QString text = m_textFiled->textField()->text();
    dissmiss();
    // Runs after dissmiss, which only schedules deletion, so the object is still valid here.
    NotificationCenter::defaultCenter().post(QStringLiteral("pushOrder"), text);
}

void searchView::dissmiss()
{
    hide();
    // Leaving the parent before deleteLater takes the overlay out of its parent's children at
    // once.
    setParent(nullptr);
    deleteLater();
}

void searchView::mousePressEvent(QMouseEvent* event)
{
    // A tap on the dimmed area closes the overlay.
    if (m_dimView->geometry().contains(event->position().toPoint())) {
        dissmiss();
        return;
    }
    QWidget::mousePressEvent(event);
}
