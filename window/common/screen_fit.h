#pragma once
// Keeps a top-level window within the free area of its screen, whatever the screen's size and
// scale factor: the size it asks for as far as the screen has room, and a minimum size no smaller
// than its controls need, so that shrinking it never cuts a button off.
class QWidget;

namespace inkveil {

// Bounds the window's size and minimum size by the screen's free area less the window's frame,
// raises the minimum to what the layout needs, and moves a shown window back into the area.
void fit_to_screen(QWidget* window);

// Fits the window now, and again each time it is shown, when its frame is known. A window of
// another window opens centred over it, within the screen.
void keep_fitted(QWidget* window);

}  // namespace inkveil
