/*
 * Shared helpers for the learning tests that stand in for user input and server data: a tap on a
 * table row sent as touch events, JSON bodies shaped like the app's list replies and their
 * entries, an object that records the payloads of one notification, and a fake URL opener
 * installed for a scope.
 */
#pragma once

#include "platform/NotificationCenter.h"
#include "platform/TableView.h"
#include "platform/UrlOpener.h"
#include "tests/support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace LearningTest
{

inline void tapRow(TableView* table, int row)
{
    // The row's cell is requested before its centre is touched, and the global point is mapped
    // from the content view.
    table->cellForRow(row);
    const QPoint at = table->rectForRow(row).center();
    table->touchBegan(at, table->contentView()->mapToGlobal(at));
    table->touchEnded(at);
}

inline QByteArray listReply(const QJsonArray& list, int pageCount)
{
    return QJsonDocument(QJsonObject { { "code", "success" }, { "pageCount", pageCount }, { "list", list } })
        .toJson(QJsonDocument::Compact);
}

inline QJsonObject studyFile(const QString& name, const QString& style, const QString& fileUrl = {},
    const QString& fileConn = {}, const QString& fileDesc = {})
{
    return { { "fileName", name }, { "fileStyle", style }, { "fileUrl", fileUrl }, { "fileConn", fileConn },
        { "fileDesc", fileDesc } };
}

inline QJsonObject question(const QString& title, const QString& content = {}, const QString& crtTime = {})
{
    return { { "noticeTitle", title }, { "content", content }, { "crtTime", crtTime } };
}

// Records the payloads of one notification while alive.
class Recorder : public QObject
{
public:
    explicit Recorder(const QString& name)
    {
        NotificationCenter::defaultCenter().addObserver(
            this, name, [this](const QVariant& payload) { payloads << payload; });
    }
    // Grows by one payload each time the observer is called, in the order of the calls.
    QVariantList payloads;
};

// A fake URL opener installed for the test's lifetime.
class ScopedFakeOpener
{
public:
    ScopedFakeOpener()
    {
        opener.openable = { QStringLiteral("http"), QStringLiteral("https") };
        UrlOpener::setInstance(&opener);
    }
    // Clears the instance rather than restoring an earlier one.
    ~ScopedFakeOpener() { UrlOpener::setInstance(nullptr); }
    FakeUrlOpener opener;
};

} // namespace LearningTest
