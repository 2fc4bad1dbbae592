/*
 * Previews a local file in the app by its detected content. kindOf sorts a file into PDF, image,
 * text or other, and openDocument sends other kinds to the URL opener instead of building a
 * dialog. The constructor builds a bar with a centred title and a done button, then one content
 * widget for the kind, kept in m_content (and in m_pdf for PDFs). The dialog filters events from
 * its parent, the PDF viewport and the image label: parent resizes keep the sheet covering the
 * parent, wheel and pinch events feed zoomPdf, and label resizes refit the picture. zoomPdf starts
 * from pdfZoom, which works out the current scale even while the view fits the width.
 */
#include "learning/DocumentPreview.h"

#include "frame/MyNavigationViewController.h"
#include "platform/NavigationController.h"
#include "platform/UrlOpener.h"

#include <QFile>
#include <QFileInfo>
#include <QGestureEvent>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>
#include <QNativeGestureEvent>
#include <QPdfDocument>
#include <QPdfView>
#include <QPinchGesture>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace
{
// Larger texts are cut: a preview, not an editor.
constexpr qint64 kMaxTextBytes = 2 * 1024 * 1024;
// One wheel notch with Ctrl held.
constexpr qreal kZoomPerNotch = 1.25;
// One size shared by the done button and the blank left item, so changing it keeps the two equal.
constexpr QSize kBarItemSize(50, 30);
} // namespace

DocumentPreview::Kind DocumentPreview::kindOf(const QString& path)
{
    // By content first, so a misnamed file is not fed to the wrong reader.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    // inherits also accepts subtypes. An image type must also be readable by QImageReader, so an
    // image with no decoder falls through to the later checks.
    if (type.inherits(QStringLiteral("application/pdf")))
        return Kind::Pdf;
    if (type.name().startsWith(QLatin1String("image/")) && !QImageReader::imageFormat(path).isEmpty())
        return Kind::Image;
    if (type.inherits(QStringLiteral("text/plain")))
        return Kind::Text;
    return Kind::Other;
}

DocumentPreview* DocumentPreview::openDocument(const QString& path, QWidget* parent)
{
    // Other kinds never get a dialog: the file goes to the URL opener as a fully encoded file URL,
    // and the caller gets null.
    if (kindOf(path) == Kind::Other) {
        UrlOpener::instance().openURL(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        return nullptr;
    }
    auto* preview = new DocumentPreview(path, parent);
    // With WA_DeleteOnClose the dialog is freed when it closes; open() shows it window-modal and
    // returns at once.
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->open();
    return preview;
}

DocumentPreview::DocumentPreview(const QString& path, QWidget* parent)
    : QDialog(parent)
    , m_kind(kindOf(path))
{
    // m_kind runs kindOf again, so a dialog built directly also picks its reader by content.
    m_source.setPath(path);
    setObjectName(QStringLiteral("DocumentPreview"));
    setWindowTitle(QFileInfo(path).fileName());
    if (parent) {
        // A sheet over the whole window, like the app's other sheets.
        setWindowFlags(Qt::Widget);
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    } else {
        // Without a parent it is a top-level window of 320 by 568.
        resize(320, 568);
    }
    // WA_StyledBackground lets the style sheet's white background paint on this QDialog subclass.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("DocumentPreview { background: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The app's bar: the document's name in the middle, 完成 on the right.
    auto* page = new ViewController;
    // The dialog's layout holds only the navigation controller; the document widget is added to
    // page, below its bar.
    m_navigation = new NavigationController(page, this);
    m_navigation->navigationBar()->setStyleSheet(MyNavigationViewController::barStyleSheet());
    page->navigationItem()->setTitle(QFileInfo(path).fileName());
    auto* done = new QPushButton(QStringLiteral("完成"));
    done->setObjectName(QStringLiteral("done"));
    done->setFixedSize(kBarItemSize);
    done->setFocusPolicy(Qt::NoFocus);
    done->setStyleSheet(QStringLiteral(
        "QPushButton { border: none; background: transparent; color: white; font-size: 16px; padding: 0; }"));
    // accept ends the dialog, and when WA_DeleteOnClose is set, as openDocument does, it also
    // deletes it.
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    // As wide as 完成, so the name sits in the bar's middle.
    auto* balance = new QWidget;
    balance->setFixedSize(kBarItemSize);
    page->navigationItem()->setLeftItems({ balance });
    page->navigationItem()->setRightItems({ done });
    layout->addWidget(m_navigation);
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(0, 0, 0, 0);

    switch (m_kind) {
    case Kind::Pdf: {
        auto* document = new QPdfDocument(this);
        // The document is parented to the dialog, so it lives as long as the view that shows it.
        document->load(path);
        auto* view = new QPdfView(this);
        view->setDocument(document);
        view->setPageMode(QPdfView::PageMode::MultiPage);
        view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        // Wheel and gesture events arrive at the viewport, so the filter goes there; a pinch is
        // delivered only to a widget that grabbed the gesture.
        view->viewport()->installEventFilter(this);
        view->viewport()->grabGesture(Qt::PinchGesture);
        m_pdf = view;
        m_content = view;
        break;
    }
    case Kind::Image: {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        // The ignored size policy and 1x1 minimum let the label shrink below its pixmap, so
        // fitPicture scales down instead of the label forcing the sheet wider.
        label->setMinimumSize(1, 1);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        QImageReader reader(path);
        // Applies the file's orientation metadata, so a rotated photo shows upright.
        reader.setAutoTransform(true);
        // An unreadable image gives a null pixmap, and fitPicture then leaves the label empty.
        m_picture = QPixmap::fromImage(reader.read());
        // Fitted whenever its room changes, as the bar and the page settle.
        label->installEventFilter(this);
        m_content = label;
        break;
    }
    case Kind::Text:
    // Kind::Other reaches here only when the constructor is called directly; it is shown as text.
    case Kind::Other: {
        auto* text = new QPlainTextEdit(this);
        text->setReadOnly(true);
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            text->setPlainText(QString::fromUtf8(file.read(kMaxTextBytes)));
        m_content = text;
        break;
    }
    }
    m_content->setObjectName(QStringLiteral("contentView"));
    pageLayout->addWidget(m_content, 1);
    // Fitted once now; the label's own resize events refit it as the layout settles.
    fitPicture();
}

void DocumentPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitPicture();
}

bool DocumentPreview::eventFilter(QObject* watched, QEvent* event)
{
    // Only viewport events can be consumed, by pdfGesture; parent and label events are handled and
    // then passed on to the base filter.
    if (watched == parentWidget() && event->type() == QEvent::Resize && !isWindow())
        setGeometry(parentWidget()->rect());
    else if (m_pdf && watched == m_pdf->viewport())
        return pdfGesture(event);
    else if (watched == m_content && event->type() == QEvent::Resize)
        fitPicture();
    return QDialog::eventFilter(watched, event);
}

bool DocumentPreview::pdfGesture(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Wheel: {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Without Ctrl the wheel scrolls as usual.
        if (!(wheel->modifiers() & Qt::ControlModifier))
            return false;
        // angleDelta counts 120 per notch. One notch up gives 1.25 and one down gives 1/1.25 =
        // 0.8, while a half notch from a fine touchpad gives about 1.118.
        zoomPdf(std::pow(kZoomPerNotch, wheel->angleDelta().y() / 120.0));
        wheel->accept();
        return true;
    }
    case QEvent::NativeGesture: {
        // A touchpad's pinch.
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() != Qt::ZoomNativeGesture)
            return false;
        // The native zoom value is a delta around 0, so 0.1 enlarges by 10% and -0.1 shrinks by
        // 10%.
        zoomPdf(1 + gesture->value());
        gesture->accept();
        return true;
    }
    case QEvent::Gesture: {
        // A touch screen's pinch.
        auto* gestures = static_cast<QGestureEvent*>(event);
        auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture));
        if (!pinch)
            return false;
        // scaleFactor is the change since the previous pinch event, so each update multiplies the
        // current zoom.
        if (pinch->changeFlags() & QPinchGesture::ScaleFactorChanged)
            zoomPdf(pinch->scaleFactor());
        // The pinch is accepted even when its scale did not change, so the rest of the gesture
        // keeps arriving here.
        gestures->accept(pinch);
        return true;
    }
    default:
        return false;
    }
}

qreal DocumentPreview::pdfZoom() const
{
    if (!m_pdf)
        return 1.0;
    // Once zoomPdf has run, the view is in Custom mode and reports its own factor.
    if (m_pdf->zoomMode() == QPdfView::ZoomMode::Custom)
        return m_pdf->zoomFactor();
    // Fitting the width, the view scales the widest page to the viewport
    // less its margins; at 1.0 a point is drawn 1/72 inch wide.
    const QPdfDocument* document = m_pdf->document();
    qreal widest = 0;
    for (int page = 0; document && page < document->pageCount(); ++page)
        widest = std::max(widest, document->pagePointSize(page).width());
    // Example: a widest page of 612 points at 96 dpi is 816 pixels at 1.0; with 776 pixels of room
    // the fitted zoom is about 0.95.
    const qreal atOne = widest * m_pdf->logicalDpiX() / 72.0;
    const QMargins margins = m_pdf->documentMargins();
    const int room = m_pdf->viewport()->width() - margins.left() - margins.right();
    // With no pages or no room the result is 1.0, which avoids dividing by zero or returning a
    // negative scale.
    return atOne > 0 && room > 0 ? room / atOne : 1.0;
}

void DocumentPreview::zoomPdf(qreal factor)
{
    // Rejects zero, negative, NaN and infinite factors; !(factor > 0) is also true for NaN.
    if (!m_pdf || !(factor > 0) || !std::isfinite(factor))
        return;
    const qreal from = pdfZoom();
    // Example: from 0.95 a factor of 1.25 gives 1.1875, while from 7 the same notch is held at
    // kMaxZoom, 8.
    const qreal to = std::clamp(from * factor, kMinZoom, kMaxZoom);
    // The point at the middle of the view stays there.
    QScrollBar* h = m_pdf->horizontalScrollBar();
    QScrollBar* v = m_pdf->verticalScrollBar();
    // cx and cy are the middle of the viewport in unzoomed units, found by dividing out the old
    // zoom.
    const qreal cx = (h->value() + m_pdf->viewport()->width() / 2.0) / from;
    const qreal cy = (v->value() + m_pdf->viewport()->height() / 2.0) / from;
    m_pdf->setZoomMode(QPdfView::ZoomMode::Custom);
    m_pdf->setZoomFactor(to);
    // Scrolls so that point is in the middle again at the new zoom; the scroll bars clamp values
    // past their ends.
    h->setValue(int(cx * to - m_pdf->viewport()->width() / 2.0));
    v->setValue(int(cy * to - m_pdf->viewport()->height() / 2.0));
}

// A picture is shown whole: scaled down to the view, never up.
void DocumentPreview::fitPicture()
{
    // Only the image kind's content is a QLabel, so for the other kinds this returns at once.
    auto* label = qobject_cast<QLabel*>(m_content);
    if (!label || m_picture.isNull())
        return;
    const QSize room = label->contentsRect().size();
    // A picture that fits is shown at its own size. A larger one is scaled down with its aspect
    // kept, e.g. 2000x1000 into 300x500 becomes 300x150. An empty room before layout leaves the
    // pixmap as it was.
    if (m_picture.width() <= room.width() && m_picture.height() <= room.height())
        label->setPixmap(m_picture);
    else if (!room.isEmpty())
        label->setPixmap(m_picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
