#pragma once

#include "frame/MyViewController.h"

// The app's name, version and owner; nothing in the app opens it yet.
class AboutViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit AboutViewController(QWidget* parent = nullptr);
};
