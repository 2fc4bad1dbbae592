#pragma once

#include "frame/MyViewController.h"

class HtmlView;

// Shows an agreement text of the bundle (":/texts/<type>.txt") as HTML:
// "join" the joining agreement, "register" the registration agreement.
class JoinTextViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit JoinTextViewController(QWidget* parent = nullptr);

    QString type() const { return m_type; }
    void setType(const QString& type) { m_type = type; }
    HtmlView* webView() const { return m_webView; }

    void back();

    // The agreement text, or the empty text when there is none of that name.
    static QString agreementText(const QString& type);

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_type;
    HtmlView* m_webView = nullptr;
};
