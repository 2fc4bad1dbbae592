// Built apart, as a static plugin (see tests/CMakeLists.txt).
#include "tests/platform/FormatProbe.h"

#include <QImageIOPlugin>
#include <QtPlugin>
#include <atomic>

namespace
{
// Count of capability queries that came with a device but no format name; askedByContent() reads
// it back, and the atomic lets increments from any thread add up.
std::atomic<int> asked { 0 };
} // namespace

class FormatProbePlugin : public QImageIOPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "format_probe.json")
public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override
    {
        // A device with an empty format is Qt asking every plugin to recognise the data by
        // content; queries that name a format are not counted.
        if (device && format.isEmpty())
            ++asked;
        return {};
    }
    QImageIOHandler* create(QIODevice*, const QByteArray&) const override { return nullptr; }
};

int FormatProbe::askedByContent()
{
    return asked;
}

#include "FormatProbe.moc"

// Registers the statically linked plugin, so Qt's image plugin lookup finds it with no plugin
// folder on disk.
Q_IMPORT_PLUGIN(FormatProbePlugin)
