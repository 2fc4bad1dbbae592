#pragma once

#include "foundation/model/ZTUser.h"
#include "foundation/model/jigouModel.h"
#include "frame/MyViewController.h"

#include <optional>

class QPushButton;
class myTextFiledView;

// Joins an organisation by its account number: the server looks it up, the
// assessor consents to the organisation collecting the service fees, and
// the join is sent. A successful join announces "join" with "success".
class JoinJigouViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit JoinJigouViewController(QWidget* parent = nullptr);

    myTextFiledView* my() const { return m_my; }
    QPushButton* saveItem() const { return m_saveItem; }
    const jigouModel& lookup() const { return m_jigouModel; }

    void save();
    // A lookup reply: the consent on success, else its toast.
    void showLookup(const jigouModel& lookup);

protected:
    void viewDidLoad() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void updatePersonInfo(const QVariant& result);
    void join();
    void updatePersonInfo2222(const QVariant& result);

    myTextFiledView* m_my = nullptr;
    QPushButton* m_saveItem = nullptr;
    std::optional<ZTUser> m_user;
    jigouModel m_jigouModel;
};
