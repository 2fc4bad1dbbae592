/*
 * Builds the reason pop-up: a fixed panel with a caption, an orange-bordered multi-line text view
 * that takes the keyboard on each showing, and 取消 and 确定 side by side under a separator. The
 * dimming fades in 100 ms.
 */
#include "foundation/widgets/TLShenSuView.h"

#include "foundation/widgets/WidgetStyle.h"

TLShenSuView::TLShenSuView(QWidget* owner, QWidget* customAlertView, Handler handler)
    : TLPopupView(owner, customAlertView, std::move(handler), 100, QRect(40, 100, 240, 200))
{
    addSureButton(QRect(120, 160, 120, 40), QStringLiteral("确定"), plainButtonStyle(Qt::black, 0));
    addCancelButton(QRect(0, 160, 120, 40), plainButtonStyle(Qt::black, 0));

    // This is a plain multi-line editor rather than an entry field, so a reason can run over
    // several lines.
    m_textField = new QPlainTextEdit(alertView());
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setGeometry(10, 60, 220, 80);
    m_textField->setFont(WidgetStyle::systemFont(15));
    m_textField->setStyleSheet(QStringLiteral("QPlainTextEdit { border: 2px solid orange; background: white; }"));

    addTitleLabel(QRect(10, 10, 150, 20), QString(), 18, WidgetStyle::titleBlue());
    addLine(QRect(0, 40, 240, 1));
    addLine(QRect(0, 160, 300, 1));
    addLine(QRect(119, 160, 1, 40));
}
