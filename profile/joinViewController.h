#pragma once

#include "foundation/model/ApplyServiceStateModel.h"
#include "foundation/model/ZTUser.h"
#include "frame/MyViewController.h"

#include <optional>

class QLabel;
class QPushButton;
class StateButton;

// The joining screen (root section 5): the joining state with its three
// prerequisites; before joining, the application behind the agreement tick
// box; after joining, the work-side app panel. The state is read anew at
// every appearance.
class joinViewController : public MyViewController
{
    Q_OBJECT
public:
    // The server's remark shows in its room under the application controls:
    // 280 points of 14-point text down to the window's foot.
    static constexpr int kRemarkLines = 10;
    static constexpr int kRemarkCharsPerLine = 280 / 14;

    explicit joinViewController(QWidget* parent = nullptr);

    QLabel* statusLabel() const { return m_statusLabel; }
    QLabel* realyNameLabel() const { return m_realyNameLabel; }
    QLabel* zhuanyeLabel() const { return m_zhuanyeLabel; }
    QLabel* kaoshiLabel() const { return m_kaoshiLabel; }
    QLabel* footerLabel() const { return m_footerLabel; }
    QPushButton* joinBtn() const { return m_joinBtn; }
    StateButton* selectedBtn() const { return m_selectedBtn; }
    QLabel* xieyiLabel() const { return m_xieyiLabel; }
    QWidget* realyNameView() const { return m_realyNameView; }
    QWidget* zhuanyeView() const { return m_zhuanyeView; }
    QWidget* kaoshiView() const { return m_kaoshiView; }
    QWidget* bgView() const { return m_bgView; }
    QPushButton* serveBtn() const { return m_serveBtn; }
    const std::optional<ApplyServiceStateModel>& applyModel() const { return m_applyModel; }

    void viewWillAppear() override;
    // The joining-state reply, as the request hands it over.
    void updateData(const QVariant& result);

    void applyJoinClick();
    void statusChangeClick();
    void tapClick();
    void realyNameTapClick();
    void zhuanyeTapClick();
    void kaoshiTapClick();
    void serveBtnClick();

protected:
    void viewDidLoad() override;

private:
    void uiconfig(const ApplyServiceStateModel& model);
    void updateDataApplyJoin(const QVariant& result);
    void createAPPDownLoadView();
    QWidget* makeRow(const QString& name, const QString& caption, int y, QLabel** value);
    void openQualifications(int index);

    std::optional<ZTUser> m_user;
    std::optional<ApplyServiceStateModel> m_applyModel;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_realyNameLabel = nullptr;
    QLabel* m_zhuanyeLabel = nullptr;
    QLabel* m_kaoshiLabel = nullptr;
    QLabel* m_footerLabel = nullptr;
    QPushButton* m_joinBtn = nullptr;
    StateButton* m_selectedBtn = nullptr;
    QLabel* m_xieyiLabel = nullptr;
    QWidget* m_realyNameView = nullptr;
    QWidget* m_zhuanyeView = nullptr;
    QWidget* m_kaoshiView = nullptr;
    QWidget* m_bgView = nullptr;
    QPushButton* m_serveBtn = nullptr;
};
