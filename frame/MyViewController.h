#pragma once

#include "platform/ViewController.h"

// The base of most screens: `titleStr` is the title that the navigation
// bar's title item shows; whoever creates or pushes the screen sets it.
class MyViewController : public ViewController
{
    Q_OBJECT
public:
    explicit MyViewController(QWidget* parent = nullptr);

    QString titleStr() const { return m_titleStr; }
    void setTitleStr(const QString& title) { m_titleStr = title; }

private:
    QString m_titleStr;
};
