#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

// The picture and text a list shows when its first page is empty. Both are
// made the first time they are needed and then only shown or hidden.
class EmptyListNotice
{
public:
    static constexpr int kPictureSize = 137;

    EmptyListNotice(QWidget* host, const QString& text);

    void setShown(bool shown);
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
