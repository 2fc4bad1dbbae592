/*
 * Declares the qualification form: accessors to its widgets and lists, the four notification names
 * it posts, and public entry points for the load reply, submit, the education picker and the
 * history and region screens. Its own state is the signed-in user, the history list with its
 * labels, the region map, and whether a referee was submitted.
 */
#pragma once

#include "foundation/model/ZTUser.h"
#include "foundation/model/cpeListModel.h"
#include "frame/MyViewController.h"

#include <QList>
#include <QPointer>
#include <QVariantMap>
#include <optional>

class PhotoUpload;
class QLabel;
class QPushButton;
class QScrollArea;
class XLPickerView;
class myTextFiledView;

// The "专业资质" tab: certificate number, education, school, major, service
// region, work history and referee, two certificate photos, sent in one
// update. Being a tab, it asks its container by notification for the
// screens it opens; every request carries the form itself, so a second
// living container never answers it.
class DataViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit DataViewController(QWidget* parent = nullptr);

    static const QString kPushWork; // "kPushViewControllerWork"
    static const QString kPushSerVice; // "kPushViewControllerSerVice"
    // Posted with a map holding the form under "form" and the picture source as an int; kDisPicker
    // carries the form alone.
    static const QString kPushPicker; // "kPushViewControllerPicker"
    static const QString kDisPicker; // "kDisViewControllerPicker"

    QScrollArea* myView() const { return m_myView; }
    QWidget* footerView() const { return m_footerView; }
    QPushButton* subBtn() const { return m_subBtn; }
    QLabel* workingExperienceLabel() const { return m_workingExperienceLabel; }
    QLabel* serviceArea() const { return m_serviceArea; }
    QPushButton* valetBtn() const { return m_valetBtn; }
    QPushButton* drivingBtn() const { return m_drivingBtn; }
    myTextFiledView* ggzhLabel() const { return m_ggzhLabel; }
    myTextFiledView* educationText() const { return m_educationText; }
    myTextFiledView* schoolText() const { return m_schoolText; }
    myTextFiledView* specialtyText() const { return m_specialtyText; }
    myTextFiledView* recommendNameText() const { return m_recommendNameText; }
    myTextFiledView* recommendMobileText() const { return m_recommendMobileText; }
    XLPickerView* pickerView() const { return m_pickerView; }
    PhotoUpload* photoUpload() const { return m_photoUpload; }

    const QList<cpeListModel>& cpArray() const { return m_cpArray; }
    const QVariantMap& areaDic() const { return m_areaDic; }
    // Once addLabel has run, entry 0 is workingExperienceLabel and the rest are labels made for
    // later history entries, deleted at the next rebuild.
    const QList<QLabel*>& labelArray() const { return m_labelArray; }

    // The load reply, as the request hands it over.
    void updateData(const QVariant& result);
    void subBtnClick();
    void openEducationPicker();
    void openWork(int tag);
    void openRegion();

protected:
    void viewDidLoad() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void makeFields();
    void getWork(const QVariant& payload);
    void getSerVice(const QVariant& payload);
    void addLabel();
    void updateSubmit(const QVariant& result);
    void lockReferee();

    // Empty when no user is signed in; requests then go out with an empty user id.
    std::optional<ZTUser> m_ztUser;
    QList<cpeListModel> m_cpArray;
    QList<QLabel*> m_labelArray;
    QVariantMap m_areaDic;
    // Set when a submit carried a referee name or mobile, so a successful reply locks both fields;
    // nothing here clears it.
    bool m_isTIJIAORECOMMENT = false;

    QScrollArea* m_myView = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_footerView = nullptr;
    QPushButton* m_subBtn = nullptr;
    QLabel* m_workingExperienceLabel = nullptr;
    QLabel* m_serviceArea = nullptr;
    QPushButton* m_valetBtn = nullptr;
    QPushButton* m_drivingBtn = nullptr;
    myTextFiledView* m_ggzhLabel = nullptr;
    myTextFiledView* m_educationText = nullptr;
    myTextFiledView* m_schoolText = nullptr;
    myTextFiledView* m_specialtyText = nullptr;
    myTextFiledView* m_recommendNameText = nullptr;
    myTextFiledView* m_recommendMobileText = nullptr;
    // Made on the first use of the education picker and reused afterwards.
    XLPickerView* m_pickerView = nullptr;
    PhotoUpload* m_photoUpload = nullptr;
};
