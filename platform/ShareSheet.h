#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

// The sharing stand-in's sheet, drawn inside the app window as its other
// sheets are: a dimmed backdrop and, at the bottom, a white panel with the
// title, the whole text wrapped, one button per service and "取消". A tap on
// the backdrop or Escape counts as "取消". It opens without blocking and
// deletes itself once a choice is made.
class ShareSheet : public QWidget
{
public:
    struct Choice {
        QString objectName;
        QString title;
        std::function<void()> chosen;
    };

    static constexpr int kPadding = 15;
    static constexpr int kButtonHeight = 40;

    // Over `host` (a window of the app's size of its own without one).
    static ShareSheet* open(QWidget* host, const QString& title, const QString& text, const QList<Choice>& choices,
        std::function<void()> cancelled);

    QWidget* panel() const { return m_panel; }
    QLabel* textLabel() const { return m_text; }
    void cancel();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ShareSheet(QWidget* host, std::function<void()> cancelled);
    void relayout();
    void finish(const std::function<void()>& then);

    std::function<void()> m_cancelled;
    bool m_done = false;
    QWidget* m_panel = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_text = nullptr;
    QList<QPushButton*> m_services;
    QPushButton* m_cancel = nullptr;
};
