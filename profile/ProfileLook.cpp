/*
 * Builds the profile screens' widgets at fixed geometry: labels, image-backed buttons, coloured
 * rules and picture views. Text colour goes through the label's palette, so setTextColour and
 * textColour write and read the same WindowText role. A picture's bundle name is kept on the view
 * as a dynamic property, which is what lets pictureName give it back later.
 */
#include "profile/ProfileLook.h"

#include "foundation/net/PictureAddress.h"
#include "foundation/util/ButtonBackground.h"
#include "foundation/widgets/WidgetStyle.h"
#include "platform/BundleImage.h"
#include "platform/ImageLoader.h"

#include <QLabel>
#include <QPushButton>

namespace ProfileLook
{
QColor grey()
{
    return WidgetStyle::textGrey();
}

QLabel* label(QWidget* parent, const QRect& frame, const QString& text, int points, const QColor& colour)
{
    auto* l = new QLabel(parent);
    // Plain text, so server text that holds tags is shown as written rather than rendered.
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setGeometry(frame);
    l->setFont(WidgetStyle::systemFont(points));
    setTextColour(l, colour);
    return l;
}

void setTextColour(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

QColor textColour(const QLabel* label)
{
    return label->palette().color(QPalette::WindowText);
}

QPushButton* imageButton(QWidget* parent, const QString& name, const QString& title, const QRect& frame)
{
    auto* button = new QPushButton(title, parent);
    button->setObjectName(name);
    button->setGeometry(frame);
    button->setFont(WidgetStyle::systemFont(15));
    // border-image stretches the bundle picture over the whole button, and border none keeps a
    // frame from being drawn over it.
    button->setStyleSheet(QStringLiteral("QPushButton { color: white; border: none; border-radius: 4px;"
                                         " border-image: url(%1); }")
                              .arg(BundleImage::path(QStringLiteral("01bg.png"))));
    return button;
}

QWidget* line(QWidget* parent, const QRect& frame, const QColor& colour)
{
    auto* view = new QWidget(parent);
    view->setGeometry(frame);
    // Without auto-fill the palette's Window colour is never painted and the rule stays invisible.
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, colour);
    view->setPalette(palette);
    return view;
}

void setPicture(QLabel* view, const QString& name)
{
    // Stored before the image is set, so pictureName answers even if loading the image fails.
    view->setProperty("imageName", name);
    view->setScaledContents(true);
    ImageLoader::setLabelImage(view, BundleImage::image(name));
}

QString pictureName(const QLabel* view)
{
    return view->property("imageName").toString();
}
} // namespace ProfileLook
