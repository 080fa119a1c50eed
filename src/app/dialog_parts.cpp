/*
 * Builds dialog button rows whose left and right groups are pushed apart by a stretch, and lets a
 * dialog take Return/Enter itself so the key does not close it.
 */
#include "app/dialog_parts.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QWidget>

namespace korvex::app {

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> left, std::initializer_list<QWidget*> right) {
    auto* row = new QHBoxLayout;
    for (QWidget* button : left) row->addWidget(button);
    row->addStretch();
    for (QWidget* button : right) row->addWidget(button);
    return row;
}

QHBoxLayout* buttonRow(std::initializer_list<QWidget*> right) { return buttonRow({}, right); }

bool keepOpenOnEnter(QWidget* dialog, QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    // Accepting the event and returning true tells the caller that the key has been used.
    dialog->setFocus();
    event->accept();
    return true;
}

}  // namespace korvex::app
