#pragma once

#include "frame/MyViewController.h"

#include <QVariant>

class QPlainTextEdit;
class QPushButton;

// Feedback: a text of at most 200 visible characters sent to the server.
class IdreaViewController : public MyViewController
{
    Q_OBJECT
public:
    static constexpr int kMaxLength = 200;
    static constexpr int kRequestType = 11;

    explicit IdreaViewController(QWidget* parent = nullptr);

    QPlainTextEdit* textView() const { return m_textView; }
    QPushButton* saveButton() const { return m_save; }

    void save();
    void updateData(const QVariant& result);

    // The feedback request for `userId` and `text`; the text is one query value.
    static QString feedbackUrl(const QString& userId, const QString& text);

protected:
    void viewDidLoad() override;
    void viewWillAppear() override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* m_textView;
    QPushButton* m_save;
};
