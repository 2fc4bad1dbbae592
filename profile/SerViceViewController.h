#pragma once

#include "foundation/model/AreaCodeModel.h"
#include "foundation/widgets/WheelPickerView.h"
#include "frame/MyViewController.h"
#include "profile/RegionChoice.h"

#include <QList>
#include <QPointer>
#include <QPushButton>

// The one-screen region picker: province, city and district buttons, each
// opening a wheel under a toolbar, and a confirm button that announces the
// whole choice by "KGetSerVice" and "KGetSerViceOne" and goes back.
// Push it as it is (no title); nothing needs setting.
class SerViceViewController : public MyViewController
{
    Q_OBJECT
public:
    enum class Wheel { None, Pro, City, Area };

    explicit SerViceViewController(QWidget* parent = nullptr);

    QPushButton* proBtn() const { return m_proBtn; }
    QPushButton* cityBtn() const { return m_cityBtn; }
    QPushButton* areaBtn() const { return m_areaBtn; }
    QPushButton* sureBtn() const { return m_sureBtn; }
    // The wheel open now and its toolbar's "确定", or null.
    WheelPickerView* openWheel() const { return m_wheel; }
    QPushButton* toolBarSure() const { return m_toolBarSure; }
    Wheel openedWheel() const { return m_opened; }

    const QList<AreaCodeModel>& proData() const { return m_proData; }
    const QList<AreaCodeModel>& cityData() const { return m_cityData; }
    const QList<AreaCodeModel>& areaData() const { return m_areaData; }
    const RegionSelection& selection() const { return m_selection; }

    // A region reply for one list, as if it answered that list's latest query.
    void updateData(Wheel target, const QVariant& result);

    void openWheel(Wheel wheel);
    void closeWheel();
    void sureClick();

protected:
    void viewDidLoad() override;

private:
    const QList<AreaCodeModel>& listOf(Wheel wheel) const;
    void load(Wheel target, const QString& provCode, const QString& cityCode);
    void takeRows(Wheel target, const QString& url, const QList<AreaCodeModel>& rows);
    void didSelectRow(Wheel wheel, int row);
    void showChoice();

    QPushButton* m_proBtn = nullptr;
    QPushButton* m_cityBtn = nullptr;
    QPushButton* m_areaBtn = nullptr;
    QPushButton* m_sureBtn = nullptr;
    QPointer<QWidget> m_toolBar;
    QPointer<WheelPickerView> m_wheel;
    QPointer<QPushButton> m_toolBarSure;
    Wheel m_opened = Wheel::None;
    // The open wheel was turned since it opened.
    bool m_turned = false;

    QList<AreaCodeModel> m_proData;
    QList<AreaCodeModel> m_cityData;
    QList<AreaCodeModel> m_areaData;
    // The latest query per list: an older reply arriving late is dropped.
    QString m_cityUrl;
    QString m_areaUrl;
    RegionSelection m_selection;
};
