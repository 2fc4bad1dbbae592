#pragma once

#include <QTextBrowser>

// HTML text shown read-only: no scripts (QTextBrowser runs none), links are
// not followed and nothing outside the text is loaded (no images or style
// sheets from files or the network).
class HtmlView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit HtmlView(QWidget* parent = nullptr);

    void loadHTMLString(const QString& html);

    QVariant loadResource(int type, const QUrl& name) override;
};
