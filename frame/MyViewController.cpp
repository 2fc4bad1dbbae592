#include "MyViewController.h"

MyViewController::MyViewController(QWidget* parent)
    : ViewController(parent)
{
}
