// The import drives an EditorSession over a copy of the project: Add Node, the
// slave address typed into the node's grid, Add Command, and each command value
// typed or chosen in its cell. What the session refuses (a message box or a
// status-bar reason) becomes a refusal of that row and column.
#include "export/command_import.h"

#include <cstdlib>
#include <map>

#include "editor/editor_session.h"
#include "model/blank_text.h"
#include "mapping/auto_mapping.h"
#include "model/encoding.h"
#include "model/texts.h"

namespace korvex {

namespace T = texts;

namespace {

// Records what the session shows; every question gets its last button (Cancel,
// No), so a typed value is kept as the file has it.
class RecordingOperator : public Operator {
public:
    void showMessage(const Message& message, Icon) override { shown.push_back(message); }
    Answer ask(const Message&, Buttons buttons, Icon) override { return answersOf(buttons).back(); }
    std::vector<Message> shown;
};

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto low = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
        if (low(a[i]) != low(b[i])) return false;
    }
    return true;
}

// A function code as its number (1..6, 15, 16) or its name ("Read Holding
// Registers", also with the number in front as the Select Command list shows it).
int parseFunctionCode(const std::string& text) {
    const std::string t(trimmed(text));
    if (!t.empty() && t.size() <= 3 && t.find_first_not_of("0123456789") == std::string::npos) {
        const int v = std::atoi(t.c_str());
        return functionText(std::to_string(v)).empty() ? 0 : v;
    }
    for (const auto& entry : selectCommandEntries()) {
        const std::string_view name = functionText(std::to_string(entry.functionCode));
        if (equalsIgnoringCase(t, name) || equalsIgnoringCase(t, entry.text)) return entry.functionCode;
    }
    return 0;
}

// The grid rows of the command values, in the order they are committed: the
// counts and offsets before the mapping address that is checked against them,
// the data filter before the byte swap it enables.
struct CommandCell {
    ListColumn column;
    int row;
};
constexpr CommandCell kCommandCells[] = {
    {ListColumn::StartingAddress, 2}, {ListColumn::NumberOfData, 3}, {ListColumn::BitOffset, 5},
    {ListColumn::MappingAddress, 4},  {ListColumn::TypeOfScan, 9},   {ListColumn::DataFilter, 7},
    {ListColumn::ByteSwap, 10},
};

class Importer {
public:
    Importer(Project& work, const ImportOptions& options) : work_(work), options_(options), session_(work, op_) {}

    std::optional<Message> start() {
        const int s = options_.subnet;
        if (s < 0 || s >= subnetsUsed(work_.deviceKind)) return Message{T::ListNoSubnet, {std::to_string(s + 1)}};
        SubnetConfig& c = work_.subnet(s);
        if (c.protocolMode != T::ModbusMaster.text) return Message{T::ListSubnetNotMaster, {std::to_string(s + 1)}};
        if (!options_.append) {
            c.nodeCount = 0;
            c.commandCount = 0;
            c.nodes = {};
            c.commands = {};
        }
        session_.setUntracked(true);
        session_.setPlcAddressing(options_.plc);
        session_.initialUpdate();
        for (std::size_t i = 0; i < session_.tree().size(); ++i) {
            if (subnetOfLabel(session_.tree()[i].raw) == s) subnetPath_ = {static_cast<int>(i)};
        }
        if (subnetPath_.empty()) return Message{T::ListNoSubnet, {std::to_string(s + 1)}};
        // Appended rows of an address the subnet has already go to its node.
        const auto& nodes = session_.tree()[static_cast<std::size_t>(subnetPath_[0])].children;
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            const int n = nodes[i].data;
            if (n >= 1 && n <= kMaxNodes) nodeOf_.emplace(c.nodes[static_cast<std::size_t>(n - 1)].address, static_cast<int>(i));
        }
        return std::nullopt;
    }

    void importRow(const CommandList::Row& row, bool& mappingEmpty) {
        line_ = row.line;
        const auto address = text(row, ListColumn::SlaveAddress);
        if (!address) return;
        int node = -1;
        if (auto it = nodeOf_.find(*address); it != nodeOf_.end()) {
            node = it->second;
        } else {
            node = addNode(*address, row);
            if (node < 0) return;
            nodeOf_.emplace(*address, node);
        }
        const std::string& fcText = row[ListColumn::FunctionCode];
        bool commandValues = !trimmed(fcText).empty();
        for (const auto& cell : kCommandCells) commandValues = commandValues || !row[cell.column].empty();
        if (!commandValues) return;  // a node without commands
        const int fc = parseFunctionCode(fcText);
        if (fc == 0) {
            refuse(ListColumn::FunctionCode, {T::ListNotFunctionCode, {fcText}});
            return;
        }
        ItemPath nodePath = subnetPath_;
        nodePath.push_back(node);
        session_.selectItem(nodePath);
        op_.shown.clear();
        session_.addCommand(fc);
        if (!op_.shown.empty()) {
            refuse(ListColumn::FunctionCode, op_.shown.front());
            return;
        }
        const TreeItem* nodeItem = session_.item(nodePath);
        if (!nodeItem || nodeItem->children.empty()) return;
        ItemPath commandPath = nodePath;
        commandPath.push_back(static_cast<int>(nodeItem->children.size()) - 1);
        session_.selectItem(commandPath);
        mappingEmpty = mappingEmpty || row[ListColumn::MappingAddress].empty();
        for (const auto& cell : kCommandCells) {
            if (row[cell.column].empty()) continue;
            const auto value = text(row, cell.column);
            if (value) commitCell(cell, *value);
        }
    }

    std::vector<ImportRefusal> refusals;

private:
    // The cell as project bytes; nullopt (and a refusal) when it cannot be stored.
    std::optional<std::string> text(const CommandList::Row& row, ListColumn column) {
        auto bytes = utf8ToWindows1252(row[column]);
        if (!bytes) refuse(column, {T::ListCharacterNotStored, {row[column]}});
        return bytes;
    }

    void refuse(ListColumn column, Message message) { refusals.push_back({line_, column, std::move(message)}); }

    // Takes the first thing the session said, as a refusal of the column.
    bool refusedBy(const Changes& changes, ListColumn column) {
        if (!op_.shown.empty()) refuse(column, op_.shown.front());
        else if (changes.refusal) refuse(column, *changes.refusal);
        else return false;
        return true;
    }

    int addNode(const std::string& address, const CommandList::Row& row) {
        session_.selectItem(subnetPath_);
        op_.shown.clear();
        session_.addNode();
        if (refusedBy({}, ListColumn::SlaveAddress)) return -1;
        const TreeItem* subnetItem = session_.item(subnetPath_);
        if (!subnetItem || subnetItem->children.empty()) return -1;
        const int node = static_cast<int>(subnetItem->children.size()) - 1;
        ItemPath nodePath = subnetPath_;
        nodePath.push_back(node);
        session_.selectItem(nodePath);
        session_.clickCell(0, 1);
        op_.shown.clear();
        refusedBy(session_.commitEdit(address), ListColumn::SlaveAddress);
        if (!row[ListColumn::NodeName].empty()) {
            if (const auto name = text(row, ListColumn::NodeName)) session_.renameNode(nodePath, *name);
        }
        return node;
    }

    void commitCell(const CommandCell& cell, const std::string& value) {
        const int k = session_.state().currentCommandIndex;
        const ModbusCommand& cmd = work_.subnet(options_.subnet).commands[static_cast<std::size_t>(k - 1)];
        // A value the command holds already needs no typing (a grey cell included).
        std::string held = session_.row(cell.row).value;
        if (cell.column == ListColumn::DataFilter) held = cmd.dataFilter;
        else if (cell.column == ListColumn::ByteSwap) held = cmd.byteSwap;
        if (value == held) return;
        std::string typed = value;
        // The grid shows a mapping address with "H" after it; the address typed is
        // the hex number alone.
        if (cell.column == ListColumn::MappingAddress && !options_.plc && !typed.empty() &&
            (typed.back() == 'H' || typed.back() == 'h'))
            typed.pop_back();
        if (!session_.cellEditable(cell.row)) {
            // The automatic mapping writes bit offset 0 into every command, also
            // where the cell is grey; a list that carries that 0 keeps it.
            if (cell.column == ListColumn::BitOffset && value == "0" && cmd.bitOffset.empty()) {
                work_.subnet(options_.subnet).commands[static_cast<std::size_t>(k - 1)].bitOffset = value;
                return;
            }
            refuse(cell.column, {T::ListCellTakesNoInput, {}});
            return;
        }
        const auto choices = session_.choiceList(cell.row);
        op_.shown.clear();
        session_.clickCell(cell.row, 1);
        if (!choices.empty()) {
            const std::string* entry = nullptr;
            for (const auto& c : choices)
                if (equalsIgnoringCase(c, trimmed(value))) entry = &c;
            if (!entry) {
                session_.closeList();
                refuse(cell.column, {T::ListNotAChoice, {row1252ToUtf8(value)}});
                return;
            }
            refusedBy(session_.commitChoice(*entry), cell.column);
        } else {
            refusedBy(session_.commitEdit(typed), cell.column);
        }
    }

    static std::string row1252ToUtf8(const std::string& s) { return windows1252ToUtf8(s); }

    Project& work_;
    const ImportOptions& options_;
    RecordingOperator op_;
    EditorSession session_;
    ItemPath subnetPath_;
    std::map<std::string, int> nodeOf_;  // slave address -> node item position
    int line_ = 0;
};

}  // namespace

ImportOutcome importCommandList(Project& project, const CommandList& list, const ImportOptions& options) {
    ImportOutcome outcome;
    // The session works on a copy that holds only the target subnet's nodes and
    // commands (the rules of one subnet never read another's), so the copies it
    // makes for each call stay small.
    Project work = project;
    for (int s = 0; s < kSubnetCount; ++s) {
        if (s == options.subnet) continue;
        SubnetConfig& other = work.subnet(s);
        other.nodeCount = 0;
        other.commandCount = 0;
        other.nodes = {};
        other.commands = {};
    }
    Importer importer(work, options);
    if (auto err = importer.start()) {
        outcome.failure = std::move(err);
        return outcome;
    }
    bool mappingEmpty = false;
    for (const auto& row : list.rows) importer.importRow(row, mappingEmpty);
    outcome.refusals = std::move(importer.refusals);
    if (!outcome.refusals.empty()) return outcome;
    Project result = project;
    result.subnet(options.subnet) = std::move(work.subnet(options.subnet));
    work = std::move(result);
    if (mappingEmpty && calculateMappingEnabled(work)) {
        RecordingOperator op;
        MappingState fresh;
        calculateMappingAddresses(work, options.mapping ? *options.mapping : fresh, options.blocks, op);
        outcome.mappingRan = true;
        outcome.mappingMessages = std::move(op.shown);
    }
    work.modified = true;
    project = std::move(work);
    return outcome;
}

std::string refusalLine(const ImportRefusal& refusal) {
    return formatText(T::ListRefusalLine.text,
                      {std::to_string(refusal.line), listColumnHeading(refusal.column).str(), refusal.message.fullText()});
}

}  // namespace korvex
