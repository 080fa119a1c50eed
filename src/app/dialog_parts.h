#pragma once
// Pieces the dialogs of the window share.
#include <initializer_list>

class QHBoxLayout;
class QKeyEvent;
class QWidget;

namespace korvex::app {

// A dialog's row of buttons: `left` at its left edge, `right` at its right
// edge, each in the order given.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right);
// The usual row: every button at the right edge.
QHBoxLayout* buttonRow(std::initializer_list<QWidget*> right);

// For dialogs where Enter must not close the window (no button takes it): the
// focus goes to the dialog itself. True when the key was Enter and is taken.
bool keepOpenOnEnter(QWidget* dialog, QKeyEvent* event);

}  // namespace korvex::app
