/*
 * Fills a defaulted project subnet by subnet, deriving every command's fields from its index k
 * alone, so each call returns the same layout.
 */
#pragma once
// The full project the benchmarks work on: four Modbus master subnets of 100
// commands each under 10 nodes, every function code, mapped without overlap.
#include <cstdint>
#include <memory>
#include <string>

#include "model/project.h"
#include "model/texts.h"
#include "model/value_checks.h"

namespace korvex::bench {

inline std::unique_ptr<Project> fullProject() {
    auto p = std::make_unique<Project>();
    resetToDefaults(*p, 2);
    static const char* kCodes[] = {"1", "2", "3", "4", "5", "6", "15", "16"};
    for (int s = 0; s < kSubnetCount; ++s) {
        SubnetConfig& c = p->subnet(s);
        c.protocolMode = texts::ModbusMaster.str();
        c.nodeCount = 10;
        for (int n = 0; n < 10; ++n) c.nodes[static_cast<size_t>(n)] = {std::to_string(n + 1), "Node-" + std::to_string(n + 1)};
        c.commandCount = kMaxCommands;
        int input = 0, output = 0x4000;
        for (int k = 0; k < kMaxCommands; ++k) {
            ModbusCommand& cmd = c.commands[static_cast<size_t>(k)];
            const std::string fc = kCodes[k % 8];
            const bool read = fc == "1" || fc == "2" || fc == "3" || fc == "4";
            cmd.functionCode = fc;
            // Ten consecutive commands share a node: k = 37 gives node index 4 and slave address
            // "4".
            cmd.nodeIndex = k / 10 + 1;
            cmd.slaveAddress = std::to_string(cmd.nodeIndex);
            cmd.startAddress = std::to_string(k * 10);
            cmd.dataCount = "4";
            // Four data items take one byte for the bit codes (1, 2, 5, 15) and eight bytes, four
            // two-byte registers, for the rest.
            cmd.byteCount = fc == "1" || fc == "2" || fc == "5" || fc == "15" ? "1" : "8";
            // Reads (codes 1 to 4) draw from a run starting at 0, writes from one starting at
            // 0x4000, each advancing by 8: k = 0 maps at 0, k = 1 at 8.
            int& at = read ? input : output;
            cmd.mappingAddress = toHexText(static_cast<std::uint32_t>(at), false);
            at += 8;
            cmd.bitOffset = "0";
            cmd.scanType = texts::FastScan.str();
            cmd.dataFilter = "Fullword";
        }
    }
    return p;
}

}  // namespace korvex::bench
