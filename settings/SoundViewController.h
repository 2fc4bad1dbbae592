#pragma once

#include "frame/MyViewController.h"
#include "platform/StateButton.h"
#include "platform/TableView.h"
#include "settings/MusicModel.h"

#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <optional>

class QPushButton;

// The new-order sound: nine bundle sounds, a tap on a row plays one, its
// mark button marks it, and "保存" tells the server; only an accepted save
// changes the stored choice.
class SoundViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kRequestType = 11;
    static constexpr int kMarkTagBase = 1000;

    explicit SoundViewController(QWidget* parent = nullptr);

    static const QStringList& soundNames();
    // The row a stored record marks: its index when it names a row, else 0.
    static int markedRowFor(const std::optional<MusicModel>& record);
    static QString setSoundUrl(const QString& userId, const QString& fileName);
    // The row sound for the bundle file of exactly that name (no extension
    // added); empty, and so silent, when the bundle lacks it.
    static QString loadId(const QString& fileName);

    TableView* tableView() const { return m_tableView; }
    QPushButton* saveButton() const { return m_save; }
    StateButton* selectedBtn() const { return m_selectedBtn; }
    int markedRow() const { return m_markedRow; }
    const std::optional<MusicModel>& musicModel() const { return m_musicModel; }
    // The mark button of a row on screen (scrolled into view), or null.
    StateButton* markButton(int row);

    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;
    void didSelectRow(int row);
    void btnClick(int row);
    void save();
    void updateData(const QVariant& result);

protected:
    void viewDidLoad() override;

private:
    QStringList m_dataArray;
    QStringList m_soundIds; // one per row
    std::optional<MusicModel> m_musicModel;
    // One row index, so a re-made row can never leave two rows marked.
    int m_markedRow = 0;
    QPointer<StateButton> m_selectedBtn;
    TableView* m_tableView;
    QPushButton* m_save;
};
