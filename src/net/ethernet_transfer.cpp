/*
 * Runs the TCP transfers with a gateway. checkEthernetDownload vets the project (node addresses,
 * mapping conflict, overflow, then mapping ranges after byte counts are refreshed);
 * EthernetDownload::download sends the composed write block and judges the 16-byte answer, and
 * exit may send the restart frame over that still-open connection. ethernetUpload sends the read
 * request, collects the read block and hands it to decodeReadBlock. Once a transfer starts, each
 * failure closes the socket and reports through the Operator with a FailureCause separating no
 * answer, lost link and damaged data.
 */
#include "net/ethernet_transfer.h"

#include <algorithm>

#include "mapping/auto_mapping.h"
#include "mapping/conflicts.h"
#include "model/failure_cause.h"
#include "model/operator.h"
#include "model/texts.h"
#include "net/config_block.h"

namespace korvex::net {
namespace {

bool connect(StreamSocket& socket, const std::string& address, Operator& op) {
    if (socket.connectTo(address, kGatewayPort, kConnectTimeoutMs)) return true;
    // Closed on failure so the next attempt starts from a fresh socket; a failed connect counts as
    // no answer.
    socket.close();
    op.showMessage(withCause(Message{texts::ConnectFailed, {}}, FailureCause::NoAnswer));
    return false;
}

// Closes the connection and shows the failure with its cause.
bool fail(StreamSocket& socket, Operator& op, const Text& text, FailureCause cause) {
    socket.close();
    op.showMessage(withCause(Message{text, {}}, cause));
    return false;
}

// Codes are compared as texts. The first two predicates pick how byte counts are derived, the last
// two which mapping limit applies.
bool isBitCode(std::string_view code) { return code == "1" || code == "2" || code == "15"; }
bool isRegisterCode(std::string_view code) { return code == "3" || code == "4" || code == "16"; }
bool isReadCode(std::string_view code) { return code == "1" || code == "2" || code == "3" || code == "4"; }
bool isWriteCode(std::string_view code) { return code == "5" || code == "6" || code == "15" || code == "16"; }

}  // namespace

bool remoteConfigPermitted(const EthernetTarget& target, Operator& op) {
    if (target.remoteConfigAllowed) return true;
    op.showMessage(Message{texts::RemoteConfigForbidden, {}});
    return false;
}

// Derives byteCount from dataCount by function code: bits pack eight per byte plus one (code "1",
// count 20 gives 3), registers take two bytes each (code "3", count 10 gives 20), and single
// writes 5 and 6 take 1 and 2. Any other code keeps its byteCount.
void refreshEthernetByteCounts(Project& project) {
    for (int s = 0; s < 2; ++s) {
        SubnetConfig& c = project.subnet(s);
        for (int k = 0; k < std::clamp(c.commandCount, 0, kMaxCommands); ++k) {
            ModbusCommand& cmd = c.commands[static_cast<size_t>(k)];
            const std::int64_t count = plainDecimal(cmd.dataCount);
            if (isBitCode(cmd.functionCode)) cmd.byteCount = std::to_string(count / 8 + 1);
            else if (isRegisterCode(cmd.functionCode)) cmd.byteCount = std::to_string(count * 2);
            else if (cmd.functionCode == "5") cmd.byteCount = "1";
            else if (cmd.functionCode == "6") cmd.byteCount = "2";
        }
    }
}

// Node addresses are checked first, then a mapping conflict is put to the user. Byte counts are
// refreshed before the range check because it reads them, and stay refreshed in the project even
// when a later check refuses.
bool checkEthernetDownload(Project& project, const MappingState& mapping, const PlcBlocks* plc, Operator& op) {
    for (int s = 0; s < 2; ++s) {
        const SubnetConfig& c = project.subnet(s);
        for (int n = 0; n < std::clamp(c.nodeCount, 0, kMaxNodes); ++n) {
            const std::string& address = c.nodes[static_cast<size_t>(n)].address;
            if (address.empty() || address == "-1") {
                op.showMessage(Message{texts::VacantNodeAddress, {}});
                return false;
            }
        }
    }
    if (hasMappingConflict(project, plc) &&
        op.ask(Message{texts::MappingConflictQuestion, {}}, Buttons::YesNo) != Answer::Yes)
        return false;
    if (mapping.mappingOverflow) {
        op.showMessage(Message{texts::MappingOverflowRefused, {}});
        return false;
    }
    refreshEthernetByteCounts(project);
    for (int s = 0; s < 2; ++s) {
        const SubnetConfig& c = project.subnet(s);
        for (int k = 0; k < std::clamp(c.commandCount, 0, kMaxCommands); ++k) {
            const ModbusCommand& cmd = c.commands[static_cast<size_t>(k)];
            // The mapping address is hex: "1F0" (496) with 20 bytes ends at 516, over 511, so a
            // read command is refused; write commands may end up to 16895.
            const std::int64_t end = std::int64_t{plainHex(cmd.mappingAddress)} + plainDecimal(cmd.byteCount);
            if ((isReadCode(cmd.functionCode) && end > 511) || (isWriteCode(cmd.functionCode) && end > 16895)) {
                op.showMessage(Message{texts::MappingExceedsMaximum, {}});
                return false;
            }
        }
    }
    return true;
}

bool EthernetDownload::download(Project& project, const MappingState& mapping, const PlcBlocks* plc, Operator& op) {
    if (!checkEthernetDownload(project, mapping, plc, op)) return false;
    // Each press builds a fresh connection.
    socket_.close();
    // Cleared before connecting so exit never offers a restart after a failed attempt.
    downloaded_ = false;
    if (!connect(socket_, address_, op)) return false;
    const Bytes block = composeWriteBlock(project);
    if (!socket_.send(block, kTransferTimeoutMs)) return fail(socket_, op, texts::WriteConfigFailed, FailureCause::LinkLost);
    // Only a whole answer that accepts the block counts: a silent gateway is a
    // failed receive, a short, cut-off or refusing answer a failed write.
    const Received answer = socket_.receiveSome(kWriteAnswerSize, kTransferTimeoutMs);
    if (answer.bytes.empty() && answer.end == ReceiveEnd::TimedOut)
        return fail(socket_, op, texts::WriteConfigFailed, FailureCause::NoAnswer);
    // Checked before the size, so an answer cut off by a close reports a lost link rather than
    // damaged data.
    if (answer.end == ReceiveEnd::Closed) return fail(socket_, op, texts::WriteFailed, FailureCause::LinkLost);
    if (answer.bytes.size() < kWriteAnswerSize || !writeAnswerAccepted(answer.bytes))
        return fail(socket_, op, texts::WriteFailed, FailureCause::Damaged);
    // The connection stays open after success, since exit sends the restart over it.
    downloaded_ = true;
    op.stepDone(StepReport{0, Message{texts::DownloadSuccessful, {}}});
    return true;
}

// Returns false only when a confirmed restart could not be sent; the socket ends closed either
// way.
bool EthernetDownload::exit(Operator& op) {
    if (downloaded_ && op.ask(Message{texts::RestartQuestion, {}}, Buttons::OkCancel) == Answer::Ok) {
        // A restart the user asked for that does not go out is reported, and the
        // window stays open so the user sees it.
        if (!socket_.isOpen() || !socket_.send(restartFrame(), kTransferTimeoutMs)) {
            downloaded_ = false;
            return fail(socket_, op, texts::WriteFailed, FailureCause::LinkLost);
        }
    }
    socket_.close();
    downloaded_ = false;
    return true;
}

bool ethernetUpload(Project& project, StreamSocket& socket, const std::string& address, Operator& op) {
    socket.close();
    if (!connect(socket, address, op)) return false;
    // A request that cannot be sent fails as one that got no answer: the user
    // is told, rather than left with a window that simply did nothing.
    if (!socket.send(readConfigRequest(), kTransferTimeoutMs))
        return fail(socket, op, texts::ReadConfigFailedCheckAddress, FailureCause::LinkLost);
    const Received block = socket.receiveSome(kReadBlockSize, kTransferTimeoutMs);
    // Closed before decoding, so the connection is released whatever the decoder decides.
    socket.close();
    if (block.bytes.empty()) {
        const FailureCause cause = block.end == ReceiveEnd::Closed ? FailureCause::LinkLost : FailureCause::NoAnswer;
        op.showMessage(withCause(Message{texts::ReadConfigFailedCheckAddress, {}}, cause));
        return false;
    }
    // A partial block that timed out without a close goes on to decodeReadBlock, which refuses it
    // as shorter than the read layout.
    if (block.end == ReceiveEnd::Closed) {
        op.showMessage(withCause(Message{texts::ReadConfigFailed, {}}, FailureCause::LinkLost));
        return false;
    }
    // A refused block leaves the project as it was, so a failed upload keeps the current settings.
    if (auto refused = decodeReadBlock(block.bytes, project)) {
        op.showMessage(*refused);
        return false;
    }
    op.stepDone(StepReport{0, Message{texts::UploadSuccessful, {}}});
    return true;
}

}  // namespace korvex::net
