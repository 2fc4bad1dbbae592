/*
 * Starts Qt and shows a single 320x568 label window until the event loop ends.
 */
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("评估师"));
    window.resize(320, 568);
    window.show();
    return app.exec();
}
