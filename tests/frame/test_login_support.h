#pragma once

// Shared by the sign-in, registration and password screen tests.

#include "foundation/util/DES3Util.h"
#include "platform/AppSettings.h"
#include "platform/NavigationController.h"
#include "platform/ToastCenter.h"
#include "tests/support/TestSupport.h"

#include <QCryptographicHash>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QPushButton>

namespace access_test
{

// Worked out here rather than through the app's helper.
inline QString md5Hex(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
inline QString saltedDigest(const QString& password)
{
    return md5Hex(password + AppSettings::instance().passwordSalt);
}

// A valid password whose cipher text holds "+", "/" and "=", so the test
// sees that the escaping keeps them.
inline QString passwordWithBase64Specials()
{
    for (int i = 0; i < 5000; ++i) {
        const QString candidate = QStringLiteral("pw_%1").arg(i);
        const QString cipher = DES3Util::encrypt(candidate);
        if (cipher.contains(QLatin1Char('+')) && cipher.contains(QLatin1Char('/')) && cipher.contains(QLatin1Char('=')))
            return candidate;
    }
    ADD_FAILURE() << "no candidate password";
    return {};
}

using Fields = QList<QPair<QString, QString>>;

// Types each value into the field of that name below `root`.
inline void fill(QWidget* root, const Fields& fields)
{
    for (const auto& [name, value] : fields) {
        auto* field = findWidget<QLineEdit>(root, name);
        if (field)
            field->setText(value);
    }
}

inline void click(QWidget* root, const QString& name)
{
    if (auto* button = findWidget<QPushButton>(root, name))
        button->click();
}

inline bool toastShown()
{
    return waitUntil([] { return !ToastCenter::instance().history().isEmpty(); });
}

// A blank first screen, so the screen under test can be pushed and popped.
class BlankScreen : public ViewController
{
};

} // namespace access_test
