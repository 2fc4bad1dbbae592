#pragma once

#include <QImage>
#include <QPixmap>
#include <QString>

// The pictures of the app's bundle. Screens name them as "<name>.png" (or
// ".jpg"); the bundle holds most of them as drawings of our own
// ("<name>.svg"). Every bundle picture is found through this one lookup,
// style sheets included.
namespace BundleImage
{
// The bundle file that stands for `name`: ":/images/<name>"; for a name
// without an extension also "<name>.png" and "<name>@2x.png"; otherwise the
// drawing of the name without ".png", ".jpg" and "@2x". Empty when there is
// none, or when the name reaches into another folder.
QString path(const QString& name);
// The picture at its size in points, for the screen's pixel ratio; null
// when there is none. Read once and then kept in the pixmap cache.
QPixmap pixmap(const QString& name);
QImage image(const QString& name);
} // namespace BundleImage

// The picture at `path`, read by the reader its suffix names (QImage's own
// loading lets every image plugin claim the file first, loading them all);
// a path without a suffix is recognised by its content.
QImage readImageFile(const QString& path);
