/*
 * Runs the Ethernet Tools commands as a chain of modal windows, and any step can end the command
 * early. A download runs the shared checks, then the device search, then the remote-configuration
 * permission, then the download window. An upload runs the search and then the upload window. The
 * braces end each search window before the transfer window opens.
 */
#include "app/ethernet/ethernet_commands.h"

#include "app/ethernet/ethernet_config_dialog.h"
#include "app/ethernet/ethernet_download_dialog.h"
#include "app/ethernet/ethernet_upload_dialog.h"
#include "app/ethernet/search_dialog.h"
#include "app/mapping/mapping_commands.h"
#include "serial/download_checks.h"

namespace korvex::app {

void runEthernetConnection(QWidget* parent, net::EthernetTarget& target) {
    EthernetConfigDialog dialog(parent, target);
    dialog.exec();
}

bool runEthernetDownload(QWidget* parent, Project& project, MappingProgramState& mapping, net::EthernetTarget& target,
                         Operator& op) {
    // Every early exit still returns true, because the checks may already have changed the
    // project.
    if (!serial::checkBeforeDownload(project, mapping.mapping, mapping.plc.active(), op)) return true;
    {
        SearchDialog search(parent, target);
        if (search.exec() != QDialog::Accepted) return true;
    }
    if (!net::remoteConfigPermitted(target, op)) return true;
    EthernetDownloadDialog dialog(parent, project, mapping, target.targetAddress, op);
    dialog.exec();
    return true;
}

bool runEthernetUpload(QWidget* parent, Project& project, net::EthernetTarget& target, Operator& op) {
    {
        SearchDialog search(parent, target);
        if (search.exec() != QDialog::Accepted) return false;
    }
    EthernetUploadDialog dialog(parent, project, target.targetAddress, op);
    dialog.exec();
    return dialog.uploaded();
}

}  // namespace korvex::app
