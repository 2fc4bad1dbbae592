/*
 * Lays out one settings row by hand. The title label fills the left side, and an optional
 * accessory sits at the right edge, centred vertically. Both setAccessoryView and every resize
 * call place, so the layout follows a new accessory as well as a new size.
 */
#include "settings/SettingsRowCell.h"

#include "foundation/widgets/WidgetStyle.h"

#include <QLabel>

namespace
{
constexpr int kMargin = 15;
}

SettingsRowCell::SettingsRowCell(QWidget* parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("cellId"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("SettingsRowCell { background: white; border-bottom: 1px solid #e3e3e3; }"));
    m_text->setObjectName(QStringLiteral("textLabel"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setFont(WidgetStyle::systemFont(16));
}

void SettingsRowCell::setAccessoryView(QWidget* accessory)
{
    // Setting the same widget again must not delete it.
    if (m_accessory == accessory)
        return;
    // If the old accessory was already destroyed, the guarded pointer is null and nothing is
    // deleted.
    delete m_accessory;
    m_accessory = accessory;
    if (accessory) {
        accessory->setParent(this);
        accessory->show();
    }
    place();
}

QWidget* SettingsRowCell::disclosureIndicator()
{
    auto* chevron = new QLabel(QStringLiteral("›"));
    chevron->setObjectName(QStringLiteral("disclosureIndicator"));
    chevron->setTextFormat(Qt::PlainText);
    chevron->setAlignment(Qt::AlignCenter);
    chevron->setFixedSize(16, 30);
    chevron->setStyleSheet(QStringLiteral("color: #c7c7cc; font-size: 22px;"));
    return chevron;
}

void SettingsRowCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void SettingsRowCell::place()
{
    int right = width() - kMargin;
    if (m_accessory) {
        const QSize size = m_accessory->size();
        m_accessory->move(right - size.width(), (height() - size.height()) / 2);
        // For a row 375 by 44 with a 60 by 30 accessory: right starts at 360, the accessory goes
        // to (300, 7), and right becomes 292. The title then spans x 15 with width 277.
        right -= size.width() + 8;
    }
    // Without an accessory the title runs to 15 from the right edge. A row narrower than the
    // margins gives it zero width.
    m_text->setGeometry(kMargin, 0, qMax(0, right - kMargin), height());
}
