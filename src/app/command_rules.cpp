/*
 * Maps the project's device kind and variant flags, together with the window's FrameFlags, to one
 * CommandEnabling value. Upload, download, Excel export and base-address editing are always on.
 */
#include "app/command_rules.h"

namespace korvex::app {

CommandEnabling commandEnabling(const Project& project, const FrameFlags& flags) {
    const VariantFlags& v = project.flags;
    const int kind = project.deviceKind;
    CommandEnabling e;
    e.addNode = flags.canAddNode;
    e.deleteNode = flags.canDeleteNode;
    e.addCommand = flags.canAddCommand;
    e.deleteCommand = flags.canDeleteCommand;
    e.serialConnection = kind != 4;
    // Kind 4 takes the Ethernet connection; every other kind takes the serial one.
    e.ethernetConnection = kind == 4;
    e.upload = true;
    e.download = true;
    // With extended settings, conflict detection follows mappingToolsEnabled; in both cases
    // legacyFlag243 turns it off.
    e.conflictDetection = v.extendedSettingsFlag ? (flags.mappingToolsEnabled && !v.legacyFlag243) : !v.legacyFlag243;
    e.exportExcel = true;
    e.debug = (kind == 3 || kind == 4 || v.legacyFlag233b) && !v.legacyFlag243;
    e.calculateMapping = v.extendedSettingsFlag ? flags.mappingToolsEnabled : !(kind == 2 || v.legacyFlag243);
    e.editBaseAddress = true;
    e.cancelBaseAddress = flags.baseAddressEditActive;
    e.undo = flags.canUndo;
    e.redo = flags.canRedo;
    return e;
}

}  // namespace korvex::app
