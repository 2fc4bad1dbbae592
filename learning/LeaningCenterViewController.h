#pragma once
#include "frame/MyViewController.h"
#include "frame/SUNSlideSwitchView.h"
#include <QPointer>
#include <QString>

#include "learning/DocumentPreview.h"
class NewLearnViewController;
class QuestionViewController;
class SearchBar;

// Root section "帮助": a search bar over two tabs, the study files and the
// question categories. It pushes the article viewer and question lists the
// tabs ask for and previews a study document once it is on disk.
class LeaningCenterViewController : public MyViewController, public SUNSlideSwitchViewDelegate
{
    Q_OBJECT
public:
    explicit LeaningCenterViewController(QWidget* parent = nullptr);

    SearchBar* serchView() const { return m_serchView; }
    SUNSlideSwitchView* slideSwitchView() const { return m_slideSwitchView; }
    NewLearnViewController* vc1() const { return m_vc1; }
    QuestionViewController* vc2() const { return m_vc2; }
    QString downURL() const { return m_downURL; }
    DocumentPreview* preview() const { return m_preview; }

    void searchBarSearchButtonClicked();
    void downLoadFinish(const QVariant& path);

    // SUNSlideSwitchViewDelegate
    int numberOfTab(SUNSlideSwitchView* view) override;
    QWidget* viewOfTab(SUNSlideSwitchView* view, int number) override;

protected:
    void viewDidLoad() override;

private:
    void pushController(const QVariant& file);
    void pushControllerTitle(const QVariant& title);

    SearchBar* m_serchView = nullptr;
    SUNSlideSwitchView* m_slideSwitchView = nullptr;
    NewLearnViewController* m_vc1 = nullptr;
    QuestionViewController* m_vc2 = nullptr;
    QString m_downURL;
    QPointer<DocumentPreview> m_preview;
};
