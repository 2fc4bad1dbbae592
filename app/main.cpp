/*
 * Makes the Qt application and returns what AppMain::run returns.
 */
#include "app/AppMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    return AppMain::run(app);
}
