#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

// The picture and text a list shows when its first page is empty, or, with
// another text, when its first page could not be loaded. Both are made the
// first time they are needed and then only shown or hidden.
class EmptyListNotice
{
public:
    static constexpr int kPictureSize = 137;

    EmptyListNotice(QWidget* host, const QString& text);

    // Shown with the list's own text, or hidden.
    void setShown(bool shown);
    // Shown with `text` instead of the list's own.
    void showText(const QString& text);
    bool isShown() const;
    QLabel* picture() const { return m_picture; }
    QLabel* label() const { return m_label; }

private:
    void make();

    QPointer<QWidget> m_host;
    QString m_text;
    QPointer<QLabel> m_picture;
    QPointer<QLabel> m_label;
};
