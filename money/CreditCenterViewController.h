#pragma once

#include "foundation/model/CreditModel.h"
#include "foundation/model/OrderNoModel.h"
#include "foundation/model/ZTUser.h"
#include "frame/MyViewController.h"
#include "platform/TableView.h"

#include <QList>
#include <QVariantMap>
#include <array>
#include <optional>

class LoadRetry;
class QLabel;
class QPushButton;

// Root section 4, "我的信用": stars for the review rank, the credit badge for
// the service rank, the counts of reviews by class and period, and under a
// tapped count the reviewed orders behind it, each with its appeal button.
// The stars and the counts show once the counts have arrived: the layout's
// zeros are not the assessor's record. Counts that could not be read are
// read again when the screen is shown again.
class CreditCenterViewController : public MyViewController, public TableViewDataSource
{
    Q_OBJECT
public:
    static constexpr int kCreditType = 180;
    static constexpr int kReviewType = 191;
    static constexpr int kStars = 5;
    static constexpr int kClasses = 5;
    static constexpr int kPeriods = 4;
    static constexpr int kReviewPageSize = 10;
    static constexpr int kRowHeight = 40;
    // The badge's frame in its panel: x, y and height; the width by the table.
    static constexpr int kBadgeX = 79;
    static constexpr int kBadgeY = 15;
    static constexpr int kBadgeHeight = 13;

    explicit CreditCenterViewController(QWidget* parent = nullptr);

    struct Badge {
        QString image; // empty: no badge
        int width = 0;
        bool operator==(const Badge&) const = default;
    };
    // The badge of a service rank.
    static Badge badgeFor(qint64 serviceRank);
    // The stars filled for a review rank (0 to 5).
    static int starsFor(qint64 reviewRank);
    // "五星评价" ... "一星评价" for "5" ... "1"; empty for any other class.
    static QString classWord(const QString& reviewClass);
    // "近一个月的" ... "累计的" for periods 1 to 4; empty for any other.
    static QString periodPhrase(int period);
    // "30", "60", "365" and the empty text for periods 1 to 4.
    static QString reciewTime(int period);
    static QString creditUrl(const QString& userId);
    static QString reviewUrl(
        const QString& userId, const QString& reviewClass, int period, int page, const QString& totalCount);

    // The property of a count button that holds the server's count whole.
    static constexpr const char* kCountProperty = "totalCount";

    // Image names kept on the image views, for what they show.
    static inline const QString kStarOn = QStringLiteral("xing1.png");
    static inline const QString kStarOff = QStringLiteral("xing0.png");

    const QList<QLabel*>& reviewRankArray() const { return m_reviewRankArray; }
    QLabel* serviece() const { return m_serviece; }
    // The count button of class n (5 to 1) and period m (1 to 4).
    QPushButton* countButton(int reviewClass, int period) const;
    QWidget* titleView() const { return m_titleView; }
    QLabel* messageLabel() const { return m_messageLabel; }
    TableView* myTableView() const { return m_myTableView; }
    const QList<OrderNoModel>& reviewArray() const { return m_reviewArray; }
    int currentPage() const { return m_currentPage; }

    void requestUrl(const QString& url);
    // Stars, badge and counts from the counts reply.
    void uiconfig(const QVariantMap& record);
    // A count button's tag (class and period) and title (the count).
    void requestWithURL(const QString& tag, const QString& totalCount);
    void requestWithString(const QString& phrase, const QString& reviewClass);
    // The appeal button of a listed order.
    void shenSuClick(QPushButton* button);

    void viewWillAppear() override;
    int numberOfRows(TableView* table) override;
    QWidget* cellForRow(TableView* table, int row) override;

protected:
    void viewDidLoad() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildView();
    void layoutList();
    void updateData(const QVariant& result);
    void updateDataWithDingdan(const QVariant& result);
    void setCount(QPushButton* button, const QString& count);
    void btnClick(QPushButton* button);
    QString userId() const;

    QList<QLabel*> m_reviewRankArray;
    QLabel* m_serviece = nullptr;
    std::array<std::array<QPushButton*, kPeriods>, kClasses> m_buttons {};
    QWidget* m_titleView = nullptr;
    QLabel* m_messageLabel = nullptr;
    TableView* m_myTableView = nullptr;
    std::optional<ZTUser> m_user;
    QList<OrderNoModel> m_reviewArray;
    int m_currentPage = 1;
    bool m_countsAsked = false;
    LoadRetry* m_retry = nullptr;
};
