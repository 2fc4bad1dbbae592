#pragma once

#include "foundation/model/ZTUserInfoModel.h"
#include "frame/MyViewController.h"

#include <QImage>
#include <optional>

class QLabel;

// The electronic work card: the avatar, the name, the job number (the user
// id) and the phone, the business scope and the subscription code. It shows
// what it is given and sends nothing.
class WorkCardViewController : public MyViewController
{
    Q_OBJECT
public:
    explicit WorkCardViewController(QWidget* parent = nullptr);

    QLabel* iconImageView() const { return m_iconImageView; }
    QLabel* nameLabel() const { return m_nameLabel; }
    QLabel* numLabel() const { return m_numLabel; }
    QLabel* teleLabel() const { return m_teleLabel; }

    void setIconImage(const QImage& image);
    QImage iconImage() const { return m_iconImage; }
    void setUserId(const QString& userId);
    QString userId() const { return m_userId; }
    // None: the record has not arrived; shown as a record without a name.
    void setModel(const std::optional<ZTUserInfoModel>& model);
    const std::optional<ZTUserInfoModel>& model() const { return m_model; }

private:
    void uiconfig();

    QLabel* m_iconImageView = nullptr;
    QLabel* m_nameLabel = nullptr;
    QLabel* m_numLabel = nullptr;
    QLabel* m_teleLabel = nullptr;
    QImage m_iconImage;
    QString m_userId;
    std::optional<ZTUserInfoModel> m_model;
};
