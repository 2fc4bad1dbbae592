/*
 * Turns a download's three flags into one state, checking error first, then downloading, then
 * waiting, and sets them back; also gives a name's extension.
 */
#include "learning/downloads/FileModel.h"

#include <QFileInfo>

FileModel::State FileModel::state() const
{
    if (error)
        return State::Failed;
    if (isDownloading)
        return State::Downloading;
    if (willDownloading)
        return State::Waiting;
    return State::Paused;
}

void FileModel::setState(State state)
{
    // Each state sets one flag and clears the other two; Paused clears all three.
    isDownloading = state == State::Downloading;
    willDownloading = state == State::Waiting;
    error = state == State::Failed;
}

QString FileModel::extensionOf(const QString& name)
{
    return QFileInfo(name).suffix();
}
