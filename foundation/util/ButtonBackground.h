#pragma once

#include "foundation/util/StretchableImage.h"

#include <QObject>
#include <QSize>
#include <QString>

class QAbstractButton;

// The background of a button in its normal state only: painted under the
// button's own content while the button is neither pressed nor checked.
// The button is made flat so that its style draws no panel over it, and
// made as before when the background is removed.
class ButtonBackground : public QObject
{
    Q_OBJECT

public:
    // Replaces the button's normal-state background; a null image removes
    // it. The background belongs to the button.
    static void set(QAbstractButton* button, const StretchableImage& image);
    // The button's normal-state background, or a null image.
    static StretchableImage of(const QAbstractButton* button);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ButtonBackground(QAbstractButton* button);
    void setFlat(bool flat);

    QAbstractButton* m_button;
    StretchableImage m_image;
    bool m_wasFlat = false;
};

// The image from stretchImageWithName() as the button's normal-state
// background; its size, or 0 x 0 when there is no such image (which also
// removes an earlier background).
QSize setAllStateBg(QAbstractButton* button, const QString& name);
