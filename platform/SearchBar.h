#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;
class QToolButton;

// A search field with the keyboard's search key and a "取消" button that is
// shown only while the field is being edited.
class SearchBar : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kHeight = 44;

    explicit SearchBar(QWidget* parent = nullptr);

    QLineEdit* textField() const { return m_field; }
    QPushButton* cancelButton() const { return m_cancel; }
    QString text() const;
    void setPlaceholder(const QString& text);
    bool isEditing() const { return m_editing; }
    // Ends editing: the keyboard goes, and with it the cancel button.
    void resignFirstResponder();

Q_SIGNALS:
    void searchButtonClicked();
    void cancelButtonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setEditing(bool editing);

    QLineEdit* m_field;
    QToolButton* m_clear = nullptr;
    QPushButton* m_cancel;
    bool m_editing = false;
};
