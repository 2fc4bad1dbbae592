#pragma once

#include <QStringList>

class QWidget;

// Finds text that a person would see cut: a label or button whose glyphs
// reach past what is visible of it (its own rectangle or a parent's), or a
// wrapped label with more lines than its height holds. One-line text wider
// than its place is fine when the app style ends it with "…".
namespace TextFit
{
// One line per fault: the widget's object name (or class), its text and why.
QStringList clippedTexts(QWidget* root);
} // namespace TextFit
