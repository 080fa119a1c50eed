/*
 * Upload window: each press calls net::ethernetUpload on the dialog's own socket and address,
 * which may replace the project. A successful press sets uploaded_, and later failed presses never
 * clear it, so the caller knows to rebuild after the window closes.
 */
#include "app/ethernet/ethernet_upload_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "app/qt_text.h"
#include "model/texts.h"
#include "net/ethernet_transfer.h"

namespace korvex::app {

EthernetUploadDialog::EthernetUploadDialog(QWidget* parent, Project& project, std::string address, Operator& op)
    : QDialog(parent), project_(project), address_(std::move(address)), op_(op) {
    setWindowTitle(qtext(texts::EthernetUploadTitle));
    prompt_ = new QLabel(qtext(texts::EthernetUploadPrompt), this);
    auto* upload = new QPushButton(qtext(texts::UploadButton), this);
    upload->setDefault(true);
    auto* exit = new QPushButton(qtext(texts::ExitButton), this);
    connect(upload, &QPushButton::clicked, this, &EthernetUploadDialog::upload);
    connect(exit, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = buttonRow({upload, exit});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(prompt_);
    layout->addLayout(buttons);
}

void EthernetUploadDialog::upload() {
    // A failed upload leaves the prompt and the flag as they were.
    if (!net::ethernetUpload(project_, socket_, address_, op_)) return;
    uploaded_ = true;
    prompt_->setText(qtext(texts::UploadSuccessful));
}

}  // namespace korvex::app
