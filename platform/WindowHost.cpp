#include "platform/WindowHost.h"

#include "platform/AppStyle.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QPointer>
#include <QVBoxLayout>
#include <QWidget>

namespace
{
QPointer<QWidget>& appWindow()
{
    static QPointer<QWidget> window;
    return window;
}
} // namespace

namespace WindowHost
{
QString fontFamily()
{
    return QStringLiteral("Noto Sans CJK SC");
}

void applyAppLook(QApplication& app)
{
    QApplication::setStyle(new AppStyle);
    QFont font(fontFamily());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(kFontPixels);
    QApplication::setFont(font);

    QPalette palette = QApplication::style()->standardPalette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    palette.setColor(QPalette::PlaceholderText, QColor(0x8F, 0x8F, 0x8F));
    QApplication::setPalette(palette);
    Q_UNUSED(app);
}

QWidget* makeAppWindow()
{
    auto* window = new QWidget;
    window->setObjectName(QStringLiteral("window"));
    window->setFixedSize(kWidth, kHeight);
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, Qt::white);
    window->setPalette(palette);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    appWindow() = window;
    return window;
}

QWidget* keyWindow()
{
    if (QWidget* window = appWindow(); window && window->isVisible())
        return window;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->isWindow() && !w->windowFlags().testFlag(Qt::ToolTip) && !w->inherits("QMenu"))
            return w;
    }
    return nullptr;
}
} // namespace WindowHost
