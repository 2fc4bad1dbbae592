#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class MyViewController;

// The gallery's pages. A page builds its widget or screen inside the 320 x 568
// window it is given (shown once the page is built) and returns it; the
// gallery then lets every fade and slide finish and renders the window.
// Register a page from any pages_<area>.cpp:
//     const GalleryRegistry::Add page("XLPickerView", [](QWidget* window) { ... return panel; });
class GalleryRegistry
{
public:
    using Builder = std::function<QWidget*(QWidget* window)>;
    struct Page {
        QString name;
        Builder build;
    };

    struct Add {
        Add(const QString& name, Builder build);
    };

    // Sorted by name.
    static std::vector<Page> pages();

    // A plain stand-in for a screen, so overlays have something to cover.
    static void addBackdrop(QWidget* window, const QString& title);
    // The screen on a navigation controller filling the window: pushed over a
    // blank first screen, or as a section's first screen.
    static QWidget* inNavigation(QWidget* window, MyViewController* screen, bool pushed = true);
};
