#pragma once
#include <QLabel>

// A 40-point row of the learning lists: one line of grey-brown text.
class LearnTextCell : public QLabel
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 40;
    explicit LearnTextCell(QWidget* parent = nullptr);
};
