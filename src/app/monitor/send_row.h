#pragma once
// The parts both Monitor/Modify windows share: the "Address" / "Data" / "Send"
// row under the report list, and the way their buttons are made.
#include "model/texts/text.h"

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QWidget;

namespace korvex::app {

// A button of a monitor window, named for tests; no button takes Enter.
QPushButton* makeMonitorButton(QWidget* parent, const Text& text, const char* name);

// The address and data fields (with their first texts) and the Send button,
// laid out in one row; the caller places `layout` and connects `send`.
struct SendRow {
    QLineEdit* address = nullptr;
    QLineEdit* data = nullptr;
    QPushButton* send = nullptr;
    QHBoxLayout* layout = nullptr;
};

SendRow makeSendRow(QWidget* parent);

}  // namespace korvex::app
