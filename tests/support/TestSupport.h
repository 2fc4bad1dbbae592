#pragma once

#include "platform/CredentialStore.h"
#include "platform/Scheduler.h"
#include "tests/support/FakeServer.h"
#include "tests/support/OfflineServer.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// The test process's own home: HOME and the XDG folders that Qt and the
// libraries under it write to (settings such as the file dialog's state,
// caches, data) point at a private temporary folder while the object lives,
// and the folder is removed with it. Made before the QApplication, from the
// process's arguments: a death test's child (the executable started again,
// ending in _Exit past every destructor) works in its parent's home and
// keeps its temporary files there, so the parent removes them with it.
class PrivateHome
{
public:
    PrivateHome(int argc, char** argv);
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;
    ~PrivateHome();

    // The private folder, or empty when none is in place.
    static QString path();
    // The home the process was started with: the user's.
    static QString userHome();

private:
    std::optional<QTemporaryDir> m_dir;
};

// A fresh folder for a local socket, removed with the object. A socket's
// path holds at most 107 bytes, which a long TMPDIR can use up: then the
// runtime folder, else /tmp, where the name still fits.
class SocketFolder
{
public:
    SocketFolder();
    bool isValid() const { return m_dir && m_dir->isValid(); }
    QString filePath(const QString& name) const { return m_dir ? m_dir->filePath(name) : QString(); }

private:
    std::optional<QTemporaryDir> m_dir;
};

// Processes events until `done` holds or `timeoutMs` of real time passed.
// Used only to wait for loopback network traffic, never as a sleep. The
// limit is generous: a sanitizer build on a loaded machine is slow, and a
// wait ends as soon as its condition holds.
bool waitUntil(const std::function<bool()>& done, int timeoutMs = 60000);

// The folder of the fixture replies (one file per operation name).
QString fixturesDir();
// Every file and folder under `folder`, hidden ones too.
QStringList entriesUnder(const QString& folder);
// An executable shell script at `path`, its folders made as needed.
void writeScript(const QString& path, const QByteArray& text);
QByteArray fixture(const QString& name);
// A small one-colour PNG, for picture replies.
QByteArray pngBytes(const QColor& colour);

// The colour the text of `widget` is painted in, as a user sees it: the
// widget rendered on its nearest opaque ancestor (one that fills its
// background, or the window), and within the widget's area the painted pixel
// farthest from the background (the most common colour there). Overlays
// above that ancestor (the progress overlay's dimming) are left out.
QColor inkColour(QWidget* widget);
// Colours equal within `tolerance` on each channel (rounding of fractions).
bool nearColour(const QColor& a, const QColor& b, int tolerance = 2);

// A wheel turn of the user over `at` (in `widget`'s coordinates): Qt hands
// it from the widget under the pointer up the parents until one takes it; an
// event sent from code stays with its receiver, so the walk is done here. A
// mouse wheel has no pixel delta; a touchpad gives one.
void turnWheelAt(QWidget* widget, const QPoint& at, const QPoint& angleDelta,
    Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QPoint& pixelDelta = QPoint());

// A fresh world for one test: a private storage root, a manual clock, a fake
// server installed as the service root, the toast history and the request
// manager's tables cleared, the credential items of this process removed.
class AppTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Advances the manual clock and lets queued events run.
    void advance(int ms);
    // Waits for every request to be answered or to fail, then lets the
    // clock drop them. The clock moves only while nothing is on the network:
    // requests have deadlines on it.
    bool settleRequests();

    std::unique_ptr<FakeServer> server;
    ScopedManualClock* clock = nullptr;

private:
    std::unique_ptr<ScopedManualClock> m_clockGuard;
    QString m_root;
};

// Finds a widget by object name below `root`, or fails the test.
template <class W = QWidget> W* findWidget(QWidget* root, const QString& name)
{
    W* w = root ? root->findChild<W*>(name) : nullptr;
    EXPECT_NE(w, nullptr) << "no widget named " << name.toStdString();
    return w;
}

// A secret service that answers reads only when the test calls their
// `done`; writes succeed at once.
class HeldCredentialBackend : public CredentialBackend
{
public:
    using Reads = std::vector<std::pair<QString, Done>>;
    explicit HeldCredentialBackend(Reads* reads)
        : m_reads(reads)
    {
    }
    void read(const QString&, const QString& key, Done done) override { m_reads->emplace_back(key, std::move(done)); }
    void write(const QString&, const QString&, const std::optional<QString>&, Done done) override
    {
        done(Result::Found, QString());
    }

private:
    Reads* m_reads;
};
