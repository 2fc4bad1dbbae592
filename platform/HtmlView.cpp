#include "platform/HtmlView.h"

#include <QImage>
#include <QTextDocument>

namespace
{
// A document that loads nothing by itself. QTextDocument otherwise falls back
// to reading any path or file: URL a page names, whatever the view answers,
// and the image drawer then tries the name as a file path itself: every
// picture is answered with one clear pixel so that neither reads a file (an
// <img src="/dev/zero"> would read without end).
class ClosedDocument : public QTextDocument
{
public:
    using QTextDocument::QTextDocument;

protected:
    QVariant loadResource(int type, const QUrl& name) override
    {
        Q_UNUSED(name);
        if (type != ImageResource)
            return {};
        QImage blank(1, 1, QImage::Format_ARGB32);
        blank.fill(Qt::transparent);
        return blank;
    }
};
} // namespace

HtmlView::HtmlView(QWidget* parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("webView"));
    setDocument(new ClosedDocument(this));
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    setFrameShape(QFrame::NoFrame);
}

void HtmlView::loadHTMLString(const QString& html)
{
    setHtml(html);
}

QVariant HtmlView::loadResource(int type, const QUrl& name)
{
    Q_UNUSED(type);
    Q_UNUSED(name);
    return {};
}
