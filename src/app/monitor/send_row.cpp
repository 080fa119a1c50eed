/*
 * Builds the send row and buttons shared by the monitor windows; the fields start with the monitor
 * core's initial texts, and the layout is returned without a parent for the caller to place.
 */
#include "app/monitor/send_row.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "app/qt_text.h"
#include "model/texts.h"
#include "monitor/send_checks.h"

namespace korvex::app {

QPushButton* makeMonitorButton(QWidget* parent, const Text& text, const char* name) {
    auto* button = new QPushButton(qtext(text), parent);
    button->setObjectName(QLatin1String(name));
    // Without auto-default, Enter in a field does not click this button.
    button->setAutoDefault(false);
    return button;
}

SendRow makeSendRow(QWidget* parent) {
    SendRow row;
    row.address = new QLineEdit(fromUtf8(monitor::kInitialAddressText), parent);
    row.address->setObjectName(QStringLiteral("addressEdit"));
    row.address->setMaximumWidth(80);
    row.data = new QLineEdit(fromUtf8(monitor::kInitialDataText), parent);
    row.data->setObjectName(QStringLiteral("dataEdit"));
    row.send = makeMonitorButton(parent, texts::MonitorSend, "sendButton");

    row.layout = new QHBoxLayout;
    row.layout->addWidget(new QLabel(qtext(texts::MonitorAddressLabel), parent));
    row.layout->addWidget(row.address);
    row.layout->addSpacing(12);
    row.layout->addWidget(new QLabel(qtext(texts::MonitorDataLabel), parent));
    // Stretch 1 gives the data field all spare width, while the address stays at most 80 pixels.
    row.layout->addWidget(row.data, 1);
    row.layout->addWidget(row.send);
    return row;
}

}  // namespace korvex::app
