#pragma once

#include "foundation/widgets/TLPopupView.h"

#include <QPlainTextEdit>

// Asks for a free-text reason (task cancellation). The screen attaches its
// confirm action to sureBtn and reads and clears the text view.
class TLShenSuView : public TLPopupView
{
    Q_OBJECT
public:
    explicit TLShenSuView(QWidget* owner = nullptr, QWidget* customAlertView = nullptr, Handler handler = {});

    QPlainTextEdit* textField() const { return m_textField; }

protected:
    QWidget* initialFocus() const override { return m_textField; }

private:
    QPlainTextEdit* m_textField = nullptr;
};
