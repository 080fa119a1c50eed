/*
 * Carries out the main window's serial commands against the context the window passes in. Each
 * command either runs the port dialog or builds a download or upload window. Before any transfer
 * window runs, the port dialog is offered when no usable port is chosen. If the port fails to
 * open, the window asks for a port again through `choosePortAgain`.
 */
#include "app/transfer/transfer_commands.h"

#include "app/transfer/download_window.h"
#include "app/transfer/port_dialog.h"
#include "app/transfer/upload_window.h"
#include "model/kvx_file.h"
#include "model/operator.h"
#include "model/texts.h"
#include "serial/download_checks.h"
#include "serial/upload_conversion.h"

namespace korvex::app {

void ensurePortChosen(const SerialCommandContext& c) {
    // `ensureSettingsChosen` decides whether the dialog runs at all; the dialog's result is not
    // used here.
    serial::ensureSettingsChosen(c.ports, [&] {
        PortDialog dialog(c.parent, c.ports, c.source, c.project.deviceKind, c.op);
        dialog.exec();
    });
}

bool choosePortAgain(const SerialCommandContext& c) {
    PortDialog dialog(c.parent, c.ports, c.source, c.project.deviceKind, c.op);
    return dialog.exec() == QDialog::Accepted;
}

void runSerialConnection(const SerialCommandContext& c) {
    PortDialog dialog(c.parent, c.ports, c.source, c.project.deviceKind, c.op);
    dialog.exec();
}

CommandEnd runDownloadCommand(const SerialCommandContext& c, bool remoteConfigAllowed, bool& projectChanged) {
    const PlcBlocks* plc = c.mapping.plc.active();
    const std::vector<std::uint8_t> before = projectFileBytes(c.project, plc);
    const bool passed = serial::checkBeforeDownload(c.project, c.mapping.mapping, plc, c.op);
    // The project's file bytes are compared before and after the checks. Any change they made,
    // such as an automatic mapping, sets `projectChanged`, even when the checks then fail.
    projectChanged = projectFileBytes(c.project, plc) != before;
    if (!passed) return CommandEnd::Done;
    serial::prepareForTransfer(c.ports, c.source);
    // Device kind 4 gets no window; the port preparation has already run.
    if (c.project.deviceKind == 4) return CommandEnd::NotBuilt;
    if (!remoteConfigAllowed) {
        c.op.showMessage(Message{texts::RemoteConfigForbidden, {}});
        return CommandEnd::Done;
    }
    DownloadWindow window(c.parent, c.project, c.mapping.mapping, plc, c.ui, c.opener);
    ensurePortChosen(c);
    // The window runs only when opening the port leaves it open. A port that is gone brings the
    // port dialog back through `choosePortAgain`.
    if (window.openPort(c.ports, [&] { return choosePortAgain(c); })) window.exec();
    return CommandEnd::Done;
}

CommandEnd runUploadCommand(const SerialCommandContext& c, const std::function<void()>& onReplaced) {
    serial::prepareForTransfer(c.ports, c.source);
    CommandEnd end = CommandEnd::Done;
    if (c.project.deviceKind == 4) {
        end = CommandEnd::NotBuilt;
    } else {
        UploadWindow window(c.parent, c.project, c.mapping.plc.active(), c.ui, c.opener);
        // The connection uses the window as its context, so it ends with the window. `onReplaced`
        // is held by reference and outlives it.
        QObject::connect(&window, &UploadWindow::projectReplaced, &window, [&] {
            if (onReplaced) onReplaced();
        });
        ensurePortChosen(c);
        if (window.openPort(c.ports, [&] { return choosePortAgain(c); })) window.exec();
    }
    // Byte counts are recomputed on every path, including device kind 4 and a window that never
    // opened.
    serial::recomputeByteCounts(c.project);
    return end;
}

}  // namespace korvex::app
