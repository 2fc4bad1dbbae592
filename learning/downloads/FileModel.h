#pragma once

#include "foundation/model/Field.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

// One download of the download manager. The manager's lists share these
// records with the transfers made for them, so a transfer always knows its
// own download (two study files have URLs ending in the same servlet name).
class FileModel
{
public:
    // The state that the three flags spell.
    enum class State { Downloading, Waiting, Paused, Failed };

    QString fileID; // not used
    QString fileName; // the name on the phone, extension included
    Field fileSize; // decimal byte count; absent until the first response
    QString fileType; // the extension of fileName
    bool isFirstReceived = true;
    Field fileReceivedSize; // decimal byte count received so far
    QByteArray fileReceivedData; // not used
    QString fileURL;
    QString time; // "MM-dd HH:mm:ss"
    QString targetPath; // where the finished file goes
    QString tempPath; // the partial file
    bool isDownloading = false;
    bool willDownloading = false;
    bool error = false;
    bool isP2P = false; // not used
    bool post = false; // never set by the manager
    qint32 PostPointer = 0; // not used
    QString postUrl; // not used
    Field fileUploadSize; // not used by the manager
    QString usrname; // not used
    QString MD5; // not used
    QImage fileimage;
    // The first reply's strong ETag or Last-Modified, sent back in If-Range
    // on a resume; empty when the server gave none.
    QString validator;
    // The file the download was about to move into place when its record
    // was last written, and its size: marked just before the move, so that a
    // start after the process ended past it knows that file for this
    // download's. Empty and -1 otherwise.
    QString placingPath;
    qint64 placingSize = -1;

    State state() const;
    void setState(State state);

    // "pdf" for "Guide.pdf"; empty when the name has no extension.
    static QString extensionOf(const QString& name);
};

using FileModelPtr = std::shared_ptr<FileModel>;
