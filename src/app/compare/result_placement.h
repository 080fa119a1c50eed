#pragma once
// Where a comparison's window appears: beside the main window where the screen
// has room for it, otherwise in a dock at the main window's right, never over
// the grid; and in front of the window that produced it (the modal comparison
// window whose run found the differences), which does not block it.
#include <QWidget>

namespace korvex::app {

// Places `result` (a top-level window, not yet shown, whose parent is the main
// window) and shows it.
void showResultWindow(QWidget* result);

}  // namespace korvex::app
