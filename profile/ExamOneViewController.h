#pragma once

#include "foundation/model/pdPaper.h"
#include "foundation/model/ppmListModel.h"
#include "foundation/model/ztExamRecordModel.h"
#include "frame/MyViewController.h"
#include "platform/TableView.h"
#include "profile/ExamScoring.h"

#include <QPointer>
#include <QSet>

class QPushButton;

// The dimming overlay over the window that carries the result panel.
class examView : public QWidget
{
    Q_OBJECT
public:
    explicit examView(QWidget* window);
};

// The exam tab: the paper's questions, each with up to four options, scored
// on the device by subject on "提交"; the scores go to the server and the
// record comes back as a result panel over the window.
class ExamOneViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    explicit ExamOneViewController(QWidget* parent = nullptr);
    ~ExamOneViewController() override;

    const QList<ppmListModel>& dataArray() const { return m_dataArray; }
    const pdPaper& scoreDic() const { return m_scoreDic; }
    const ExamScoring::Scores& scores() const { return m_scores; }
    TableView* tableView() const { return m_tableView; }
    // The submit button once a paper has arrived, or null.
    // The footer's button; the footer row is built when it scrolls into view.
    QPushButton* submitButton();
    // The result panel's overlay while it is shown, or null.
    examView* resultOverlay() const { return m_examView; }
    QWidget* resultPanel() const { return m_view; }

    // The replies, as the requests hand them over.
    void updatePaper(const QVariant& result);
    void updateRecord(const QVariant& result);

    void save();
    void loadPaper();
    void againClick();
    void removeResult();

    // TableViewDataSource
    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;
    int heightForRow(TableView* table, int row) override;

protected:
    void viewDidLoad() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void seletedBtn(const QVariant& payload);
    void observeQuestion(const QString& id);
    void updateScore(const QVariant& result);
    void showResult(const ztExamRecordModel& record);

    QList<ppmListModel> m_dataArray;
    pdPaper m_scoreDic;
    bool m_paperLoaded = false;
    ExamScoring::Scores m_scores;
    TableView* m_tableView;
    QPointer<QPushButton> m_submit;
    QSet<QString> m_observed;
    QPointer<examView> m_examView;
    QPointer<QWidget> m_view;
    QString m_scoreUrl;
};
