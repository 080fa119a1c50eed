/*
 * Checks what resetToDefaults gives a new project for each device kind and what addDefaultNode
 * adds on top. It also checks the model's lookup helpers: function codes and texts in both
 * directions, the node a command points at, string fields found by name, and the serial-line
 * fields of each protocol mode. Every test builds its own project, so no state passes between
 * tests.
 */
#include <gtest/gtest.h>

#include <memory>

#include "model/project.h"
#include "model/texts.h"

namespace korvex {
namespace {

// Allocates the project on the heap and resets it for the given device kind; tests add the default
// node themselves when they need it.
std::unique_ptr<Project> newProject(int kind) {
    auto p = std::make_unique<Project>();
    resetToDefaults(*p, kind);
    return p;
}

TEST(ProjectDefaults, NewProjectWithDefaultNode) {
    auto p = newProject(3);
    addDefaultNode(*p);
    EXPECT_EQ(p->deviceKind, 3);
    EXPECT_EQ(p->fieldbus.protocolType, "PROFIBUS");
    EXPECT_EQ(p->fieldbus.inputSize, "112");
    EXPECT_EQ(p->fieldbus.outputSize, "112");
    EXPECT_TRUE(p->flags.extendedSettingsFlag);
    EXPECT_FALSE(p->flags.legacyFlag233a || p->flags.legacyFlag233b || p->flags.legacyFlag243 ||
                 p->flags.legacyFlag244 || p->flags.legacyFlag245 || p->flags.legacyFlag246);
    const SubnetConfig& s1 = p->subnet(0);
    EXPECT_EQ(s1.protocolMode, "Modbus Master");
    ASSERT_EQ(s1.nodeCount, 1);
    ASSERT_EQ(s1.commandCount, 2);
    EXPECT_EQ(s1.nodes[0], (SlaveNode{"1", "Node-1"}));
    EXPECT_EQ(s1.commands[0].functionCode, "3");
    EXPECT_EQ(s1.commands[0].mappingAddress, "0");
    EXPECT_EQ(s1.commands[0].byteCount, "16");
    EXPECT_EQ(s1.commands[1].functionCode, "16");
    EXPECT_EQ(s1.commands[1].mappingAddress, "4000");
    // nodeIndex 1 ties the write command to nodes[0], the node addDefaultNode created.
    EXPECT_EQ(s1.commands[1].nodeIndex, 1);
    EXPECT_EQ(s1.outputPulse, "-1");
    EXPECT_EQ(s1.timeoutAction, "Clear Data");
    EXPECT_EQ(texts::HoldData.text, "Hold  Data");
    EXPECT_EQ(texts::OutputPulse.text, "Pluse output");
    // Subnets 2 to 4 have no nodes or commands, but their first node slot still holds the
    // placeholder with address "-1".
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(p->subnet(i).nodeCount, 0);
        EXPECT_EQ(p->subnet(i).commandCount, 0);
        EXPECT_EQ(p->subnet(i).nodes[0], (SlaveNode{"-1", "New Node"}));
    }
}

struct KindCase {
    int kind;
    const char* protocolType;
    const char* size;
    const char* subnet1Mode;
    const char* slaveAddress;
    const char* dataFilter;
};

// For each kind this checks the fieldbus protocol, the input and output sizes (equal in every
// row), subnet 1's mode and slave address, and the data filter given to command slots.
TEST(ProjectDefaults, EveryDeviceKind) {
    const KindCase cases[] = {
        {0, "DeviceNet", "64", "Modbus Master", "", "No Swap"},
        {1, "PROFIBUS", "112", "Modbus Master", "", "No Swap"},
        {2, "DeviceNet", "8", "Modbus Master", "", "No Swap"},  // kind 2 keeps the previous text
        {3, "PROFIBUS", "112", "Modbus Master", "", "Fullword"},
        {4, "EtherNet/IP", "8", "Modbus Master", "", "No Swap"},
        {5, "PROFIBUS", "112", "Modbus Slave", "1", "No Swap"},
        {6, "PROFIBUS", "112", "User Config", "", "No Swap"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto p = newProject(c.kind);
        EXPECT_EQ(p->fieldbus.protocolType, c.protocolType);
        EXPECT_EQ(p->fieldbus.inputSize, c.size);
        EXPECT_EQ(p->fieldbus.outputSize, c.size);
        EXPECT_EQ(p->subnet(0).protocolMode, c.subnet1Mode);
        EXPECT_EQ(p->subnet(0).slaveAddress, c.slaveAddress);
        EXPECT_EQ(p->subnet(1).protocolMode, "Modbus Master");
        // commands[99] is far beyond the used slots, so the reset sets the filter in unused slots
        // too; the command addDefaultNode fills keeps the same filter.
        EXPECT_EQ(p->subnet(0).commands[99].dataFilter, c.dataFilter);
        EXPECT_EQ(p->subnet(3).commands[0].scanType, "Fast Scan");
        addDefaultNode(*p);
        EXPECT_EQ(p->subnet(0).commands[1].dataFilter, c.dataFilter);
    }
}

// The eight codes map to their texts and back. Lookup by text is exact, so a lower-case text finds
// nothing, and neither does an unlisted code.
TEST(ProjectModel, FunctionTextsBothWays) {
    const std::pair<const char*, const char*> table[] = {
        {"1", "Read Coil Status"},       {"2", "Read Input Status"},
        {"3", "Read Holding Registers"}, {"4", "Read Input Registers"},
        {"5", "Force Single Coil"},      {"6", "Preset Single Register"},
        {"15", "Force Multiple Coils"},  {"16", "Preset Multiple Registers"},
    };
    for (const auto& [code, text] : table) {
        EXPECT_EQ(functionText(code), text);
        EXPECT_EQ(functionCodeOfText(text), code);
    }
    EXPECT_EQ(functionText("7"), "");
    EXPECT_EQ(functionCodeOfText("read coil status"), "");
}

// nodeIndex is 1-based: 1 means nodes[0] and 0 means no node, and 129 is refused. Subnet 4 and
// command 100 are out of range and also give null.
TEST(ProjectModel, NodeOfCommandFollowsNodeIndexAndRefusesBadOnes) {
    auto p = newProject(3);
    addDefaultNode(*p);
    EXPECT_EQ(nodeOfCommand(*p, 0, 1), &p->subnet(0).nodes[0]);
    p->subnet(0).commands[1].nodeIndex = 0;
    EXPECT_EQ(nodeOfCommand(*p, 0, 1), nullptr);
    p->subnet(0).commands[1].nodeIndex = 129;
    EXPECT_EQ(nodeOfCommand(*p, 0, 1), nullptr);
    EXPECT_EQ(nodeOfCommand(*p, 4, 0), nullptr);
    EXPECT_EQ(nodeOfCommand(*p, 0, 100), nullptr);
}

// fieldByName returns a pointer to the named string field of a subnet or fieldbus, or null for an
// unknown name. The list sizes fix how many named fields each group has.
TEST(ProjectModel, FieldAccessByName) {
    auto p = newProject(3);
    ASSERT_NE(fieldByName(p->subnet(0), "timeoutAction"), nullptr);
    EXPECT_EQ(*fieldByName(p->subnet(0), "timeoutAction"), "Clear Data");
    EXPECT_EQ(*fieldByName(p->fieldbus, "configurationMode"), "Via Korvex");
    EXPECT_EQ(fieldByName(p->subnet(0), "noSuchField"), nullptr);
    EXPECT_EQ(fieldbusTextFields().size(), 20u);
    EXPECT_EQ(commandTextFields().size(), 11u);
    EXPECT_EQ(variantFlagFields().size(), 7u);
}

// serialGroupOf matches the mode text exactly. serialGroupFields gives member pointers in the
// order baud, data bits, parity, stop bits, and each must point at the same field fieldByName
// finds under its name.
TEST(ProjectModel, SerialGroupOfEachProtocolMode) {
    struct Row {
        const char* mode;
        SerialGroup group;
        const char* fields[4];
    };
    const Row table[] = {
        {"Modbus Master", SerialGroup::Master, {"masterBaudRate", "masterDataBits", "masterParity", "masterStopBits"}},
        {"Modbus Slave", SerialGroup::Slave, {"slaveBaudRate", "slaveDataBits", "slaveParity", "slaveStopBits"}},
        {"Self-defining protocol", SerialGroup::Custom,
         {"customBaudRate", "customDataBits", "customParity", "customStopBits"}},
        {"User Config", SerialGroup::User, {"userBaudRate", "userDataBits", "userParity", "userStopBits"}},
    };
    SubnetConfig c;
    for (const auto& row : table) {
        SCOPED_TRACE(row.mode);
        c.protocolMode = row.mode;
        EXPECT_EQ(serialGroupOf(c), row.group);
        const auto fields = serialGroupFields(row.group);
        for (size_t k = 0; k < fields.size(); ++k) EXPECT_EQ(&(c.*fields[k]), fieldByName(c, row.fields[k]));
    }
    // Empty, lower-case or unlisted mode texts belong to no group.
    for (const char* other : {"", "modbus master", "RTU"}) {
        c.protocolMode = other;
        EXPECT_EQ(serialGroupOf(c), std::nullopt) << other;
    }
}

}  // namespace
}  // namespace korvex
