/*
 * Pages register themselves by constructing an Add, which appends a name and builder to one shared
 * list; pages() hands out a copy sorted by name. The other helpers stage a screen for display:
 * addBackdrop paints a plain title bar and list rows straight onto a window, and inNavigation
 * places a screen in a navigation controller that fills the window.
 */
#include "tools/gallery/GalleryRegistry.h"

#include "frame/MyNavigationViewController.h"
#include "frame/MyViewController.h"
#include "platform/NavigationController.h"
#include "platform/ViewController.h"

#include <QLabel>
#include <QPalette>
#include <QVBoxLayout>
#include <algorithm>

namespace
{
// A function-local static is built on first use, so Add objects constructed during static
// initialisation in any translation unit find the list ready.
std::vector<GalleryRegistry::Page>& registry()
{
    static std::vector<GalleryRegistry::Page> pages;
    return pages;
}
} // namespace

// Each Add appends its page; a repeated name is kept as a second entry.
GalleryRegistry::Add::Add(const QString& name, Builder build)
{
    registry().push_back({ name, std::move(build) });
}

std::vector<GalleryRegistry::Page> GalleryRegistry::pages()
{
    // Sorting a copy leaves the registry in registration order; std::sort is not stable, so pages
    // sharing a name come out in no fixed order.
    std::vector<Page> sorted = registry();
    std::sort(sorted.begin(), sorted.end(), [](const Page& a, const Page& b) { return a.name < b.name; });
    return sorted;
}

void GalleryRegistry::addBackdrop(QWidget* window, const QString& title)
{
    window->setAutoFillBackground(true);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, QColor(0xEF, 0xEF, 0xF4));
    window->setPalette(palette);

    auto* bar = new QLabel(window);
    bar->setTextFormat(Qt::PlainText);
    bar->setText(title);
    bar->setAlignment(Qt::AlignCenter);
    // The sizes come from the window's current width and do not follow later resizes; rows start
    // below the 64-pixel bar and step by 45 with height 44, so the sixth row spans 289 to 333.
    bar->setGeometry(0, 0, window->width(), 64);
    bar->setStyleSheet(QStringLiteral("background: #2C7BC4; color: white; font-size: 18px; padding-top: 20px;"));

    for (int i = 0; i < 6; ++i) {
        auto* row = new QLabel(window);
        row->setTextFormat(Qt::PlainText);
        row->setText(QStringLiteral("列表行 %1").arg(i + 1));
        row->setGeometry(0, 64 + i * 45, window->width(), 44);
        row->setStyleSheet(QStringLiteral("background: white; color: #333333; font-size: 15px; padding-left: 15px;"));
    }
}

QWidget* GalleryRegistry::inNavigation(QWidget* window, MyViewController* screen, bool pushed)
{
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    // When pushed, an empty ViewController is the root and the screen goes on top of it with its
    // title taken from titleStr(); otherwise the screen is the root itself.
    NavigationController* nav = pushed ? new NavigationController(new ViewController, window)
                                       : new MyNavigationViewController(screen, window);
    nav->navigationBar()->setStyleSheet(MyNavigationViewController::barStyleSheet());
    if (pushed) {
        screen->navigationItem()->setTitle(screen->titleStr());
        nav->pushViewController(screen, false);
    }
    layout->addWidget(nav);
    // The caller gets the navigation controller, not the window that holds it.
    return nav;
}
