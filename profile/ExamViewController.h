#pragma once

#include "frame/MyViewController.h"
#include "frame/SUNSlideSwitchView.h"

class DataViewController;
class ExamOneViewController;

// The qualification container: the "考试" and "专业资质" tabs. It pushes or
// presents what its own form asks for (work history, regions, the photo
// picker); requests from another container's form are not its business.
class ExamViewController : public MyViewController, public SUNSlideSwitchViewDelegate
{
    Q_OBJECT
public:
    explicit ExamViewController(QWidget* parent = nullptr);

    // The tab shown first: 0 the exam, 1 the qualifications.
    void setIndex(int index) { m_index = index; }
    int index() const { return m_index; }

    SUNSlideSwitchView* slideSwitchView() const { return m_slideSwitchView; }
    ExamOneViewController* vc1() const { return m_vc1; }
    DataViewController* vc2() const { return m_vc2; }

    // SUNSlideSwitchViewDelegate
    int numberOfTab(SUNSlideSwitchView* view) override;
    QWidget* viewOfTab(SUNSlideSwitchView* view, int number) override;

protected:
    void viewDidLoad() override;

private:
    bool isOwnForm(QObject* form) const;

    int m_index = 0;
    SUNSlideSwitchView* m_slideSwitchView = nullptr;
    ExamOneViewController* m_vc1 = nullptr;
    DataViewController* m_vc2 = nullptr;
};
