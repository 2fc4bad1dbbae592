#include "learning/DocumentPreview.h"

#include "platform/UrlOpener.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
// Larger texts are cut: a preview, not an editor.
constexpr qint64 kMaxTextBytes = 2 * 1024 * 1024;
} // namespace

DocumentPreview::Kind DocumentPreview::kindOf(const QString& path)
{
    // By content first, so a misnamed file is not fed to the wrong reader.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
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
    if (kindOf(path) == Kind::Other) {
        UrlOpener::instance().openURL(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded));
        return nullptr;
    }
    auto* preview = new DocumentPreview(path, parent);
    preview->setAttribute(Qt::WA_DeleteOnClose);
    preview->open();
    return preview;
}

DocumentPreview::DocumentPreview(const QString& path, QWidget* parent)
    : QDialog(parent)
    , m_kind(kindOf(path))
{
    m_source.setPath(path);
    setObjectName(QStringLiteral("DocumentPreview"));
    setWindowTitle(QFileInfo(path).fileName());
    resize(parent ? parent->window()->size() : QSize(360, 640));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* done = new QPushButton(QStringLiteral("完成"), this);
    done->setObjectName(QStringLiteral("done"));
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(done, 0, Qt::AlignRight);

    switch (m_kind) {
    case Kind::Pdf: {
        auto* document = new QPdfDocument(this);
        document->load(path);
        auto* view = new QPdfView(this);
        view->setDocument(document);
        view->setPageMode(QPdfView::PageMode::MultiPage);
        view->setZoomMode(QPdfView::ZoomMode::FitToWidth);
        m_content = view;
        break;
    }
    case Kind::Image: {
        auto* label = new QLabel(this);
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumSize(1, 1);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
        QImageReader reader(path);
        reader.setAutoTransform(true);
        m_picture = QPixmap::fromImage(reader.read());
        m_content = label;
        break;
    }
    case Kind::Text:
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
    layout->addWidget(m_content, 1);
    fitPicture();
}

void DocumentPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    fitPicture();
}

// A picture is shown whole: scaled down to the view, never up.
void DocumentPreview::fitPicture()
{
    auto* label = qobject_cast<QLabel*>(m_content);
    if (!label || m_picture.isNull())
        return;
    const QSize room = label->contentsRect().size();
    if (m_picture.width() <= room.width() && m_picture.height() <= room.height())
        label->setPixmap(m_picture);
    else if (!room.isEmpty())
        label->setPixmap(m_picture.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}
