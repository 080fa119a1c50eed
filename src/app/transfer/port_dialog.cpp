/*
 * A dialog for choosing the serial port and showing its line settings. `openPortDialog` supplies
 * the listed ports and the selected indices. Only the port box can be edited; the baud, parity,
 * data-bit and stop-bit lists are shown disabled. On OK the choices are gathered and passed to
 * `acceptPortDialog`. If it refuses them, a message is shown and the dialog stays open.
 */
#include "app/transfer/port_dialog.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "app/qt_text.h"
#include "model/operator.h"
#include "model/texts.h"

namespace korvex::app {

namespace {

// Fills a combo box from a fixed array of texts and selects `selected`. An index outside the box,
// such as -1 or N, falls back to entry 0. The box is disabled, so it only displays the value.
template <std::size_t N>
QComboBox* listBox(QWidget* parent, const char* name, const std::array<Text, N>& entries, int selected) {
    auto* box = new QComboBox(parent);
    box->setObjectName(QLatin1String(name));
    for (const Text& t : entries) box->addItem(qtext(t));
    box->setCurrentIndex(selected >= 0 && selected < box->count() ? selected : 0);
    box->setEnabled(false);
    return box;
}

// The device path's bytes are decoded with the file system's encoding, the counterpart of
// `toPathBytes`, which encodes the text back when a path is typed.
QString devicePathText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

PortDialog::PortDialog(QWidget* parent, serial::SerialPorts& ports, serial::PortSource& source, int deviceKind,
                       Operator& op)
    : QDialog(parent), ports_(ports), operator_(op) {
    setObjectName(QStringLiteral("portDialog"));
    setWindowTitle(qtext(texts::PortDialogTitle));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    const serial::PortDialogView view = serial::openPortDialog(ports_, source, deviceKind);

    port_ = new QComboBox(this);
    port_->setObjectName(QStringLiteral("portBox"));
    // The box is editable so a path that is not listed can be typed in.
    port_->setEditable(true);
    // NoInsert keeps a typed path out of the list, so the edit text then differs from the selected
    // entry; `accept` relies on that difference.
    port_->setInsertPolicy(QComboBox::NoInsert);
    port_->setMinimumContentsLength(28);
    for (const std::string& name : view.ports) port_->addItem(devicePathText(name));
    port_->setCurrentIndex(view.portSelection);
    // With no entry selected the edit text is cleared, so the box starts empty.
    if (view.portSelection < 0) port_->setEditText(QString());

    baud_ = listBox(this, "baudBox", serial::baudRateEntries(), view.baudIndex);
    parity_ = listBox(this, "parityBox", serial::parityEntries(), view.parityIndex);
    dataBits_ = listBox(this, "dataBitsBox", serial::dataBitsEntries(), view.dataBitsIndex);
    stopBits_ = listBox(this, "stopBitsBox", serial::stopBitsEntries(), view.stopBitsIndex);

    auto* form = new QFormLayout;
    form->addRow(qtext(texts::PortDialogPort), port_);
    form->addRow(qtext(texts::PortDialogBaudRate), baud_);
    form->addRow(qtext(texts::PortDialogParity), parity_);
    form->addRow(qtext(texts::PortDialogDataBits), dataBits_);
    form->addRow(qtext(texts::PortDialogStopBits), stopBits_);

    ok_ = new QPushButton(qtext(texts::PortDialogOk), this);
    ok_->setObjectName(QStringLiteral("okButton"));
    ok_->setDefault(true);
    cancel_ = new QPushButton(qtext(texts::PortDialogCancel), this);
    cancel_->setObjectName(QStringLiteral("cancelButton"));
    // OK goes through this class's `accept`, which validates the choice before the dialog may
    // close; Cancel closes it directly.
    connect(ok_, &QPushButton::clicked, this, &PortDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = buttonRow({ok_, cancel_});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void PortDialog::accept() {
    serial::PortDialogChoice choice;
    choice.portSelection = port_->currentIndex();
    // The box's text differs from its selected entry when the user typed a path.
    const QString text = port_->currentText().trimmed();
    // Example: the entries are "/dev/ttyS0" and "/dev/ttyS1", entry 0 is selected and
    // "/dev/ttyUSB0" is typed. The text differs, so the typed path is sent and the selection
    // becomes -1. A selection padded with spaces still matches after trimming and stays an index.
    if (choice.portSelection < 0 || text != port_->itemText(choice.portSelection)) {
        choice.typedPath = toPathBytes(text);
        choice.portSelection = -1;
    }
    choice.baudIndex = baud_->currentIndex();
    choice.parityIndex = parity_->currentIndex();
    choice.dataBitsIndex = dataBits_->currentIndex();
    choice.stopBitsIndex = stopBits_->currentIndex();
    // On refusal the message names the typed path and the function returns without closing the
    // dialog, so the user can correct the entry.
    if (!serial::acceptPortDialog(ports_, choice)) {
        operator_.showMessage(Message{texts::PortPathInvalid, {choice.typedPath}});
        return;
    }
    QDialog::accept();
}

}  // namespace korvex::app
