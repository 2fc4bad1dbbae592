/*
 * Declares the message detail screen, which takes its MessageModel by copy at construction and
 * exposes the model, the three labels and the scroll area through read-only accessors.
 */
#pragma once

#include "foundation/model/MessageModel.h"
#include "frame/MyViewController.h"

class QLabel;
class QScrollArea;

// One message: its title, body and date in a scroll view.
class ZTNotiDetailsViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit ZTNotiDetailsViewController(const MessageModel& model, QWidget* parent = nullptr);

    const MessageModel& model() const { return m_model; }
    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* dateLabel() const { return m_dateLabel; }
    QLabel* contonLabel() const { return m_contonLabel; }
    QScrollArea* myView() const { return m_myView; }

private:
    void viewDidLoad();

    MessageModel m_model;
    QScrollArea* m_myView;
    QWidget* m_content;
    QLabel* m_titleLabel;
    QLabel* m_dateLabel;
    QLabel* m_contonLabel;
};
