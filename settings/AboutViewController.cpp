/*
 * Builds a static about screen on white: three centred plain-text lines in the 16-point system
 * font, held at the top by a vertical layout with a trailing stretch. The middle line takes its
 * version code from the stored version record, read from its file on each construction; with no
 * record it ends after "版本 ".
 */
#include "settings/AboutViewController.h"

#include "foundation/widgets/WidgetStyle.h"
#include "settings/VersionTool.h"

#include <QLabel>
#include <QVBoxLayout>

AboutViewController::AboutViewController(QWidget* parent)
    : MyViewController(parent)
{
    setObjectName(QStringLiteral("AboutViewController"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 40, 20, 20);
    const auto version = VersionTool::sharedVersionTool().getUser();
    for (const QString& line :
        { QStringLiteral("评估师"), QStringLiteral("版本 %1").arg(version ? version->versionCode.text() : QString()),
            QStringLiteral("Zentrel") }) {
        auto* label = new QLabel(line, this);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(WidgetStyle::systemFont(16));
        layout->addWidget(label);
    }
    layout->addStretch();
}
