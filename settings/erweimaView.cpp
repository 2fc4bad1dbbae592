/*
 * Builds a full-frame overlay from child widgets stacked in creation order. The dimming layer
 * comes first, so it is at the bottom and catches only clicks that miss the bars and the image
 * placed above it. uiconfig runs from the constructor after setGeometry, so every child size comes
 * from the frame width. picture uses the bundled image when there is one, and otherwise paints a
 * code-like pattern. dissmiss hides the overlay and schedules its deletion; searchClick posts
 * "pushOrder" and then dismisses.
 */
#include "settings/erweimaView.h"

#include "foundation/util/StretchableImage.h"
#include "platform/NotificationCenter.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>

namespace
{
// The dimming: a single tap on it closes the overlay.
class DimmingView : public QWidget
{
public:
    DimmingView(erweimaView* overlay)
        : QWidget(overlay)
        , m_overlay(overlay)
    {
        setObjectName(QStringLiteral("dimmingView"));
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("background-color: rgba(0, 0, 0, 179);"));
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt delivers the release to the widget that got the press, even when the pointer has been
        // dragged off it, so the rect check means that releasing outside the dimming does not
        // close the overlay.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_overlay->dissmiss();
    }

private:
    // Not owned: the overlay is this widget's parent and outlives it.
    erweimaView* m_overlay;
};

QWidget* whiteBar(QWidget* parent, const QRect& frame, const QString& text, const QString& name)
{
    auto* bar = new QWidget(parent);
    bar->setObjectName(name);
    bar->setGeometry(frame);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("background-color: white;"));
    auto* label = new QLabel(text, bar);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    // The label is sized once from the bar's rect. If the bar is resized later, the label keeps
    // its old size.
    label->setGeometry(bar->rect());
    label->setStyleSheet(QStringLiteral("background: transparent;"));
    return bar;
}

void line(QWidget* parent, int y, int width)
{
    auto* view = new QWidget(parent);
    view->setGeometry(20, y, width, 1);
    view->setAttribute(Qt::WA_StyledBackground);
    view->setStyleSheet(QStringLiteral("background-color: rgb(194, 194, 194);"));
}
} // namespace

erweimaView::erweimaView(const QRect& frame, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("erweimaView"));
    setGeometry(frame);
    uiconfig();
}

void erweimaView::uiconfig()
{
    const int w = width();
    auto* dimming = new DimmingView(this);
    dimming->setGeometry(rect());

    // With a 320-wide frame, w − 40 = 280. The top bar spans y 70–100, the image y 100–380 and the
    // bottom bar y 380–410, all from x 20 to 300.
    whiteBar(this, QRect(20, 70, w - 40, 30), QStringLiteral("扫描二维码"), QStringLiteral("topBar"));

    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("erweimaImage"));
    image->setGeometry(20, 100, w - 40, 280);
    image->setPixmap(picture(image->size()));
    // Lets a bundled image of any size fill the 280×280 label.
    image->setScaledContents(true);

    whiteBar(this, QRect(20, 380, w - 40, 30), QStringLiteral("邀好友扫一扫分享给TA"), QStringLiteral("bottomBar"));
    line(this, 109, w - 40);
    line(this, 370, w - 40);
}

QPixmap erweimaView::picture(const QSize& size)
{
    QPixmap bundled = imageWithName(QStringLiteral("erweima.png"));
    if (!bundled.isNull())
        return bundled;
    // A code-like pattern on white, so the overlay reads as it will.
    QPixmap pixmap(size.isEmpty() ? QSize(280, 280) : size);
    pixmap.fill(Qt::white);
    QPainter p(&pixmap);
    p.setPen(Qt::NoPen);
    const int cells = 25;
    // At 280×280 a cell is (280 − 40) / 25 = 9.6 px. The 25-cell grid is 240 px wide, and origin
    // centres it 20 px from each edge.
    const qreal cell = qreal(std::min(pixmap.width(), pixmap.height()) - 40) / cells;
    const QPointF origin((pixmap.width() - cell * cells) / 2, (pixmap.height() - cell * cells) / 2);
    auto block = [&](int row, int col, int rows, int cols, const QColor& colour) {
        p.fillRect(QRectF(origin.x() + col * cell, origin.y() + row * cell, cols * cell, rows * cell), colour);
    };
    const QColor dark(0x33, 0x33, 0x33);
    for (int row = 0; row < cells; ++row)
        for (int col = 0; col < cells; ++col) {
            // Keeps random dots out of the 8×8 top-left, top-right and bottom-left corners, where
            // the finder squares are drawn.
            const bool corner = (row < 8 || row >= cells - 8) && (col < 8 || col >= cells - 8)
                && !(row >= cells - 8 && col >= cells - 8);
            // A fixed hash of row and column marks about three cells in seven as dark, so every
            // call paints the same picture.
            if (!corner && (unsigned(row * 73856093) ^ unsigned(col * 19349663)) % 7 < 3)
                block(row, col, 1, 1, dark);
        }
    // block takes (row, col), so x() is the row here: (0, 18) is top-right and (18, 0) is
    // bottom-left. Each finder is a dark 7×7 square, a white 5×5 inside it, then a dark 3×3.
    for (const QPoint& at : { QPoint(0, 0), QPoint(0, cells - 7), QPoint(cells - 7, 0) }) {
        block(at.x(), at.y(), 7, 7, dark);
        block(at.x() + 1, at.y() + 1, 5, 5, Qt::white);
        block(at.x() + 2, at.y() + 2, 3, 3, dark);
    }
    return pixmap;
}

void erweimaView::dissmiss()
{
    hide();
    // Deletion is deferred because this can be called from the dimming child's mouseReleaseEvent.
    // Deleting at once would destroy that child while its handler is still running.
    deleteLater();
}

void erweimaView::searchClick()
{
    NotificationCenter::defaultCenter().post(
        QStringLiteral("pushOrder"), m_textFiled ? m_textFiled->text() : QString());
    dissmiss();
}
