/*
 * Shows a fixed-layout work card on a white background: an avatar picture, three single-line text
 * labels for the name, job number and phone, a divider, a fixed business-scope line, and a bundled
 * code picture. The constructor builds the widgets, then calls setIconImage with an empty image
 * and setModel with no record, so the card starts in its placeholder state. setUserId and setModel
 * each rewrite only their own labels, so they can be called in any order and repeatedly.
 */
#include "profile/WorkCardViewController.h"

#include "foundation/net/PictureAddress.h"
#include "platform/ImageLoader.h"
#include "platform/ShortText.h"
#include "profile/ProfileLook.h"
#include "profile/ProfileText.h"

#include <QLabel>

namespace
{
// One line of 14-point text 160 points wide: the name in Chinese-wide
// characters, a number mostly in digits (half as wide).
constexpr int kCardNameChars = 160 / 14;
// Integer division: 160 / 14 gives 11 name characters, and 320 / 14 gives 22 for the digit-heavy
// lines.
constexpr int kCardNumberChars = 2 * 160 / 14;
} // namespace
WorkCardViewController::WorkCardViewController(QWidget* parent)
    : MyViewController(parent)
{
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    uiconfig();
    setIconImage({});
    setModel(std::nullopt);
}

void WorkCardViewController::uiconfig()
{
    m_iconImageView = new QLabel(this);
    m_iconImageView->setObjectName(QStringLiteral("iconImageView"));
    m_iconImageView->setGeometry(20, 10, 110, 110);
    m_iconImageView->setScaledContents(true);
    m_nameLabel = ProfileLook::label(this, QRect(140, 15, 160, 30), QString(), 14);
    m_nameLabel->setObjectName(QStringLiteral("nameLabel"));
    m_numLabel = ProfileLook::label(this, QRect(140, 50, 160, 30), QString(), 14);
    m_numLabel->setObjectName(QStringLiteral("numLabel"));
    m_teleLabel = ProfileLook::label(this, QRect(140, 85, 160, 30), QString(), 14);
    m_teleLabel->setObjectName(QStringLiteral("teleLabel"));
    ProfileLook::line(this, QRect(10, 130, 300, 1), Qt::gray);
    ProfileLook::label(this, QRect(10, 135, 80, 30), QStringLiteral("业务范围："), 14);
    ProfileLook::label(this, QRect(85, 135, 140, 30), QStringLiteral("勘察、定损"), 14, Qt::darkGray);
    auto* code = new QLabel(this);
    code->setObjectName(QStringLiteral("erweima"));
    code->setGeometry(80, 170, 160, 160);
    ProfileLook::setPicture(code, QStringLiteral("erweima.png"));
    ProfileLook::label(this, QRect(110, 320, 100, 30), QStringLiteral("扫描微信订阅号"), 14);
}

void WorkCardViewController::setIconImage(const QImage& image)
{
    m_iconImage = image;
    // A null image, including the empty one passed by the constructor, shows the bundled
    // placeholder picture instead.
    if (image.isNull())
        ProfileLook::setPicture(m_iconImageView, QStringLiteral("pot01.png"));
    else {
        m_iconImageView->setProperty("imageName", QString());
        ImageLoader::setLabelImage(m_iconImageView, image);
    }
}

void WorkCardViewController::setUserId(const QString& userId)
{
    m_userId = userId;
    // The prefix counts toward the limit: a 20-digit id plus the 3-character prefix makes 23
    // characters, which exceeds 22, so ShortText::cut shortens it to one line of 22.
    m_numLabel->setText(ShortText::cut(QStringLiteral("工号：%1").arg(userId), 1, kCardNumberChars));
}

void WorkCardViewController::setModel(const std::optional<ZTUserInfoModel>& model)
{
    m_model = model;
    const QString name = model ? ProfileText::fullName(model->lastname, model->firstname) : QString();
    // The placeholder text replaces the whole line, with no prefix, whenever there is no record or
    // fullName yields empty text. The phone line below still shows its prefix in both cases.
    m_nameLabel->setText(name.isEmpty() ? QStringLiteral("未实名认证")
                                        : ShortText::cut(QStringLiteral("姓名：") + name, 1, kCardNameChars));
    m_teleLabel->setText(ShortText::cut(
        QStringLiteral("电话：") + (model ? ProfileText::shown(model->mobile) : QString()), 1, kCardNumberChars));
}
