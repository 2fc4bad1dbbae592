/*
 * A screen that shows only its title, centred in grey on a white page, so that a section or tab
 * can be reached before its real screen exists.
 */
#include "app/PlaceholderViewController.h"

#include <QLabel>
#include <QVBoxLayout>

PlaceholderViewController::PlaceholderViewController(const QString& title, QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("placeholder"));
    setTitleStr(title);
    setWindowTitle(title);
    // The white window colour set below is painted only because auto-fill is on; without it the
    // parent shows through.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    auto* label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("placeholderTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(QStringLiteral("color: #999999;"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
}
