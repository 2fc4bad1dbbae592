/*
 * Resolves a picture name to a file in the :/images/ resource folder and turns that file into a
 * pixmap, rendering a drawing or reading a raster file. Each result is kept in the pixmap cache
 * under its file and the application's pixel ratio. path chooses the file, pixmap and image build
 * on it, and readImageFile reads a file by its suffix.
 */
#include "platform/BundleImage.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace
{
const QString kFolder = QStringLiteral(":/images/");

bool isDrawing(const QString& path)
{
    return path.endsWith(QLatin1String(".svg"));
}
} // namespace

namespace BundleImage
{

QString path(const QString& name)
{
    // Rejecting both slash kinds keeps every lookup inside :/images/.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return {};
    const QString base = kFolder + name;
    QStringList candidates { base };
    if (QFileInfo(name).suffix().isEmpty())
        candidates << base + QStringLiteral(".png") << base + QStringLiteral("@2x.png");
    QString stem = name;
    for (const char* suffix : { ".png", ".jpg", "@2x" })
        if (stem.endsWith(QLatin1String(suffix)))
            stem.chop(int(qstrlen(suffix)));
    candidates << kFolder + stem + QStringLiteral(".svg");
    for (const QString& candidate : std::as_const(candidates))
        if (QFileInfo(candidate).isFile())
            return candidate;
    return {};
}

QPixmap pixmap(const QString& name)
{
    const QString file = path(name);
    if (file.isEmpty())
        return {};
    const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    // The ratio is part of the key, so a different ratio renders again instead of reusing a pixmap
    // of the wrong pixel size.
    const QString key = QStringLiteral("bundled:%1@%2").arg(file).arg(ratio);
    QPixmap out;
    if (QPixmapCache::find(key, &out))
        return out;
    if (isDrawing(file)) {
        // Rendered for the screen's pixel ratio at the size the drawing gives in points.
        QSvgRenderer renderer(file);
        if (!renderer.isValid() || renderer.defaultSize().isEmpty())
            return {};
        // A drawing of 24x24 points at ratio 2 becomes a 48x48-pixel pixmap that still lays out as
        // 24x24 points.
        out = QPixmap(renderer.defaultSize() * ratio);
        out.setDevicePixelRatio(ratio);
        out.fill(Qt::transparent);
        QPainter painter(&out);
        renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(renderer.defaultSize())));
    } else {
        const QImage read = readImageFile(file);
        if (read.isNull())
            return {};
        out = QPixmap::fromImage(read);
    }
    QPixmapCache::insert(key, out);
    return out;
}

QImage image(const QString& name)
{
    return pixmap(name).toImage();
}

} // namespace BundleImage

QImage readImageFile(const QString& path)
{
    const QByteArray format = QFileInfo(path).suffix().toLower().toLatin1();
    QImageReader reader(path, format);
    // With a suffix only that format's reader is tried; detection by content is on only when the
    // suffix is empty.
    reader.setAutoDetectImageFormat(format.isEmpty());
    return reader.read();
}
