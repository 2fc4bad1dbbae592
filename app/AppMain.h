#pragma once

class QApplication;

// The app's start on an application object already made: the delegate with
// its push clients, the first screens of "Login" and "Main", the launch,
// then the event loop. `main` and the start-up benchmark both run it.
namespace AppMain
{
// What the whole application needs before its first widget: the app's look
// and Qt's own texts in Chinese. run() starts with it.
void prepare(QApplication& app);
int run(QApplication& app);
} // namespace AppMain
