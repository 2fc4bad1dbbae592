#pragma once
#include "foundation/model/LeaningModel.h"
#include "foundation/model/helpModel.h"
#include "frame/MyViewController.h"
#include <QString>
#include <optional>

class HtmlView;
class QLabel;

// One text: a help question (title, source, time over its HTML answer) or a
// study file of the article style (its name over its HTML description).
class TextViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit TextViewController(QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text) { m_text = text; }
    void setHelpModel(const helpModel& question);
    void setLearnModel(const LeaningModel& file);
    const std::optional<helpModel>& helpModelValue() const { return m_helpModel; }
    const std::optional<LeaningModel>& learnModel() const { return m_learnModel; }

    QLabel* titleLabel() const { return m_titleLabel; }
    QLabel* fromLabel() const { return m_fromLabel; }
    QLabel* timeLabel() const { return m_timeLabel; }
    HtmlView* webView() const { return m_webView; }

    // The time as shown: its first 16 characters when longer.
    static QString shortTime(const QString& time);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void uiconfig();
    void layoutViews();

    QString m_text;
    std::optional<helpModel> m_helpModel;
    std::optional<LeaningModel> m_learnModel;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_fromLabel = nullptr;
    QLabel* m_timeLabel = nullptr;
    HtmlView* m_webView = nullptr;
};
