#pragma once

#include <QObject>
#include <functional>

// How screens below app/ swap the window's root between "Main" and "Login":
// the application delegate registers itself here, so frame/ need not know it.
namespace RootSwitch
{
using Handler = std::function<void(bool logonState)>;

// `owner` guards the handler: once it is destroyed the switch does nothing.
void setHandler(QObject* owner, Handler handler);
void clearHandler(QObject* owner);
// The registered owner, for delayed calls that must die with it; null when none.
QObject* owner();
// Calls the handler when one is registered; otherwise does nothing.
void showStoryboardWithLogonState(bool logonState);
} // namespace RootSwitch
