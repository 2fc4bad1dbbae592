#pragma once

#include "app/AppDelegate.h"
#include "app/MainViewController.h"
#include "frame/account_access/LoginViewController.h"
#include "platform/NavigationController.h"
#include "tests/support/TestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <memory>

// Signs in as a new user would, on the real sign-in screen (kept in `login`),
// and returns the root container it leads to, shown in a phone-sized window;
// null when it never came.
inline MainViewController* signInThroughLoginScreen(
    std::unique_ptr<QWidget>& login, AppDelegate& delegate, const QString& mobile, const QString& password)
{
    login.reset(LoginViewController::makeLoginStoryboard());
    login->resize(320, 568);
    login->show();
    QWidget* form = static_cast<NavigationController*>(login.get())->topViewController();
    findWidget<QLineEdit>(form, "phoneNumText")->setText(mobile);
    findWidget<QLineEdit>(form, "passWordText")->setText(password);
    findWidget<QPushButton>(form, "loginBtn")->click();
    if (!waitUntil([&] { return qobject_cast<MainViewController*>(delegate.rootViewController()) != nullptr; }))
        return nullptr;
    auto* main = qobject_cast<MainViewController*>(delegate.rootViewController());
    main->resize(320, 568);
    main->show();
    return main;
}
