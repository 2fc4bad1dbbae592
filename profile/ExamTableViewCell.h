#pragma once

#include "foundation/model/ppmListModel.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QButtonGroup;
class QLabel;
class QRadioButton;

// One exam question: its number, its text and up to four single-choice
// options. Choosing an option posts the question's notification (named by
// its id) with the letter, the row, the id and the screen it belongs to.
class ExamTableViewCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMaxOptions = 4;
    static constexpr int kSplitAt = 16;

    explicit ExamTableViewCell(QObject* screen, QWidget* parent = nullptr);

    void fillData(const ppmListModel& question, int index, int checkedId);

    // The row's height for a question, by the same splitting rule as the cell.
    static int heightFor(const ppmListModel& question);
    // The start of the question that its row shows.
    static QString titleText(const ppmListModel& question);
    // The start of an option's text ("A   content") that its row shows, and
    // whether it splits after 16 characters.
    static QString optionText(const pdProblemOptionsListModel& option);
    static bool splits(const QString& text);

    int index() const { return m_index; }
    int moreHeight() const { return m_moreHeight; }
    int moreTitleHeight() const { return m_moreTitleHeight; }
    QLabel* numLabel() const { return m_numLabel; }
    QLabel* title() const { return m_title; }
    QWidget* answerView() const { return m_answerView; }
    QList<QRadioButton*> buttons() const { return m_buttons; }

private:
    void uiconfig(const ppmListModel& question, int checkedId);
    void chosen(QRadioButton* button);

    QPointer<QObject> m_screen;
    QString m_groupId;
    int m_index = 0;
    int m_moreHeight = 0;
    int m_moreTitleHeight = 0;
    QLabel* m_numLabel;
    QLabel* m_title;
    QWidget* m_answerView;
    QButtonGroup* m_group;
    QList<QRadioButton*> m_buttons;
};
