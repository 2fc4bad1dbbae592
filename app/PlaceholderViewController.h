#pragma once

#include "frame/MyViewController.h"

// An empty screen that shows only its title: it stands in for a screen of the
// app that is not built yet, so that its section or tab can still be reached.
class PlaceholderViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit PlaceholderViewController(const QString& title, QWidget* parent = nullptr);
};
