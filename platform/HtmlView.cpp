#include "platform/HtmlView.h"

HtmlView::HtmlView(QWidget* parent)
    : QTextBrowser(parent)
{
    setObjectName(QStringLiteral("webView"));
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
