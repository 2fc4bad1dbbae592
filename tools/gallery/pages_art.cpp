// The whole set of bundle drawings on one grid, each under its name.
#include "foundation/util/StretchableImage.h"
#include "tools/gallery/GalleryRegistry.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPalette>
#include <QScrollArea>

namespace
{
const GalleryRegistry::Add artwork("Artwork", [](QWidget* window) -> QWidget* {
    auto* page = new QWidget(window);
    page->setGeometry(window->rect());
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, QColor(0xdd, 0xe3, 0xe8)); // shows the white drawings too
    page->setPalette(palette);
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(1);
    QStringList names;
    // Every file under the :/images resource is listed by completeBaseName, which drops only the
    // last suffix. Sorting comes before removeDuplicates, so a name found with several suffixes
    // shows once.
    QDirIterator files(QStringLiteral(":/images"));
    while (files.hasNext())
        names << QFileInfo(files.next()).completeBaseName();
    names.sort();
    names.removeDuplicates();
    constexpr int kColumns = 6;
    int cell = 0;
    for (const QString& name : std::as_const(names)) {
        QPixmap pixmap = imageWithName(name);
        // Names that imageWithName cannot load take no cell, so cells stay contiguous.
        if (pixmap.isNull())
            continue;
        // Drawings larger than 48 x 28 logical pixels shrink to fit, keeping their aspect. The
        // target is multiplied by devicePixelRatio so the pixmap stays sharp on high-density
        // screens. Smaller drawings keep their size.
        if (pixmap.deviceIndependentSize().width() > 48 || pixmap.deviceIndependentSize().height() > 28)
            pixmap = pixmap.scaled(
                QSize(48, 28) * pixmap.devicePixelRatio(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        auto* image = new QLabel(page);
        image->setPixmap(pixmap);
        image->setAlignment(Qt::AlignCenter);
        auto* label = new QLabel(name, page);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        QFont font = label->font();
        font.setPixelSize(7);
        label->setFont(font);
        // Each cell spans two grid rows, drawing over name: with six columns, cell 7 takes rows 2
        // and 3 of column 1.
        grid->addWidget(image, (cell / kColumns) * 2, cell % kColumns);
        grid->addWidget(label, (cell / kColumns) * 2 + 1, cell % kColumns);
        ++cell;
    }
    return page;
});
} // namespace
