#pragma once

class DownloadRequest;

// What the download list hears from the download manager.
class DownloadDelegate
{
public:
    virtual ~DownloadDelegate() = default;
    virtual void startDownload(DownloadRequest* request) = 0;
    virtual void updateCellProgress(DownloadRequest* request) = 0;
    virtual void finishedDownload(DownloadRequest* request) = 0;
    virtual void allowNextRequest() = 0;
};
