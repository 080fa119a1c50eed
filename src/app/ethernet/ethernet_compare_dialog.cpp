/*
 * Runs a gateway comparison from a small window. Pressing Upload hands the project to
 * EthernetCompareRun and disables both buttons until the run's finished signal returns. onFinished
 * then restores the buttons and the prompt, passes a successful result on through compared, and
 * always emits runFinished.
 */
#include "app/ethernet/ethernet_compare_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "app/qt_text.h"
#include "model/texts.h"

namespace korvex::app {

EthernetCompareDialog::EthernetCompareDialog(QWidget* parent, const Project& project, const PlcBlocks* plc,
                                             std::string address, Operator& op)
    : QDialog(parent), project_(project), address_(std::move(address)), run_(op) {
    // The PLC blocks are copied into the dialog, so the pointer given to each run refers to this
    // copy and not to the caller's object.
    if (plc) plc_ = *plc;
    setWindowTitle(qtext(texts::MenuCompareWithGateway));
    prompt_ = new QLabel(qtext(texts::EthernetUploadPrompt), this);
    upload_ = new QPushButton(qtext(texts::UploadButton), this);
    upload_->setDefault(true);
    exit_ = new QPushButton(qtext(texts::ExitButton), this);
    connect(upload_, &QPushButton::clicked, this, &EthernetCompareDialog::upload);
    connect(exit_, &QPushButton::clicked, this, &EthernetCompareDialog::reject);
    connect(&run_, &EthernetCompareRun::finished, this, &EthernetCompareDialog::onFinished);
    auto* buttons = buttonRow({upload_, exit_});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addLayout(buttons);
}

void EthernetCompareDialog::upload() {
    // start refuses while a run is in progress, so the buttons and prompt change only once a run
    // has really begun.
    if (!run_.start(project_, address_, plc_ ? &*plc_ : nullptr)) return;
    upload_->setEnabled(false);
    exit_->setEnabled(false);
    prompt_->setText(qtext(texts::UploadRunning));
}

void EthernetCompareDialog::onFinished(bool compared, const CompareResult& result) {
    upload_->setEnabled(true);
    exit_->setEnabled(true);
    prompt_->setText(qtext(compared ? texts::UploadSuccessful : texts::EthernetUploadPrompt));
    if (compared) emit this->compared(result);
    emit runFinished();
}

void EthernetCompareDialog::reject() {
    // Leaving is refused while the worker thread runs, because destroying the run would block
    // until that thread ends.
    if (run_.running()) return;
    QDialog::reject();
}

}  // namespace korvex::app
