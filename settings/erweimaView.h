#pragma once

#include <QPointer>
#include <QWidget>

class QLineEdit;

// The invitation overlay: the platform's subscription code over a dimmed
// screen. Only a tap on the dimming closes it.
class erweimaView : public QWidget
{
    Q_OBJECT
public:
    explicit erweimaView(const QRect& frame, QWidget* parent = nullptr);

    void dissmiss();
    // Posts "pushOrder" with the field's text and closes; nothing offers the
    // field on this overlay yet.
    void searchClick();
    QLineEdit* textFiled() const { return m_textFiled; }

    // The code picture: the bundle's "erweima.png", or a drawn stand-in while
    // the bundle lacks it.
    static QPixmap picture(const QSize& size);

private:
    void uiconfig();

    QLineEdit* m_textFiled = nullptr;
};
