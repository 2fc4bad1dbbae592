/*
 * Constructs the base screen, passing the parent straight to ViewController.
 */
#include "frame/MyViewController.h"

MyViewController::MyViewController(QWidget* parent)
    : ViewController(parent)
{
}
