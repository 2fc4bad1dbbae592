#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

// A plain list row of the settings screens: the title at the left in the
// 16-point system font and an accessory at the right edge.
class SettingsRowCell : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsRowCell(QWidget* parent = nullptr);

    QLabel* textLabel() const { return m_text; }
    // Takes `accessory`; the one before is deleted. Null leaves none.
    void setAccessoryView(QWidget* accessory);
    QWidget* accessoryView() const { return m_accessory; }
    // The grey chevron of a row that leads on.
    static QWidget* disclosureIndicator();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    QLabel* m_text;
    QPointer<QWidget> m_accessory;
};
