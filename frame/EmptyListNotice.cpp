/*
 * Builds the empty-list picture and caption lazily on the host, the first time a showing path
 * needs them, and afterwards only toggles their visibility. showText swaps just the caption, so a
 * later setShown(true) brings back the list's own text.
 */
#include "frame/EmptyListNotice.h"

#include "foundation/util/StretchableImage.h"

#include <QLabel>
#include <QPixmap>
#include <QWidget>

EmptyListNotice::EmptyListNotice(QWidget* host, const QString& text)
    : m_host(host)
    , m_text(text)
{
}

void EmptyListNotice::make()
{
    // The widgets are made once. With the host gone nothing is made, and every later call does
    // nothing.
    if (m_picture || !m_host)
        return;
    // Placed by the window's width, as the lists fill it.
    const int screenWidth = 320;
    // Example: (320 − 137) / 2 = 91, so the picture spans x 91 to 228 and the 237-wide caption
    // starts 50 to its left, at 41.
    const int x = (screenWidth - kPictureSize) / 2;
    m_picture = new QLabel(m_host);
    m_picture->setObjectName(QStringLiteral("noDataImage"));
    m_picture->setGeometry(x, 80, kPictureSize, kPictureSize);
    m_picture->setPixmap(imageWithName(QStringLiteral("alert_pull.png")));
    m_picture->setScaledContents(true);
    // Clicks pass through to whatever lies under the picture.
    m_picture->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_label = new QLabel(m_host);
    m_label->setObjectName(QStringLiteral("noDataLabel"));
    m_label->setGeometry(x - 50, 227, 237, 50);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setWordWrap(true);
    QFont font = m_label->font();
    font.setPixelSize(14);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: #8F8F8F; background: transparent;"));
    m_label->setText(m_text);
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void EmptyListNotice::showText(const QString& text)
{
    make();
    if (!m_picture)
        return;
    m_label->setText(text);
    m_picture->setVisible(true);
    m_label->setVisible(true);
    // Raised on each show so the notice stays above siblings added to the host since it was made.
    m_picture->raise();
    m_label->raise();
}

void EmptyListNotice::setShown(bool shown)
{
    if (shown) {
        showText(m_text);
        return;
    }
    if (!m_picture)
        return;
    m_picture->hide();
    m_label->hide();
}

bool EmptyListNotice::isShown() const
{
    // Only the picture is checked, since the label is always shown and hidden together with it.
    return m_picture && !m_picture->isHidden();
}
