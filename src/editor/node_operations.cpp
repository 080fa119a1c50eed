// The node and command operations: Add and Delete Node, Add and Delete Command,
// Copy and Paste Node, renaming a node in the tree, and the enabling of the
// tree's context menu after a right click.
#include "editor/editor_session.h"

#include "editor/session_helpers.h"
#include "model/encoding.h"
#include "model/texts.h"
#include "model/value_checks.h"

namespace korvex {

using namespace editor;
namespace T = texts;

namespace {

// The node a node item stands for; nullptr for other items.
const SlaveNode* nodeOfItem(const Project& project, const Tree& tree, const ItemPath& path) {
    const TreeItem* item = itemAt(tree, path);
    if (!item || classifyItem(tree, path) != NodeKind::Node) return nullptr;
    const SubnetConfig& c = project.subnet(subnetOfItem(tree, path));
    // The item's data is the 1-based node index; a value outside the used nodes yields nullptr.
    if (item->data < 1 || item->data > usedCount(c.nodeCount, kMaxNodes)) return nullptr;
    return &c.nodes[static_cast<size_t>(item->data - 1)];
}

// "-1" is the address that new nodes get, so such a node counts as having no address.
bool hasAddress(const SlaveNode& node) { return !node.address.empty() && node.address != "-1"; }

}  // namespace

const std::vector<SelectCommandEntry>& selectCommandEntries() {
    // The list is built once, on the first call. Its order (1 to 16) is the position that
    // addCommandAt takes.
    static const std::vector<SelectCommandEntry> entries = [] {
        std::vector<SelectCommandEntry> e;
        const std::pair<const char*, int> codes[] = {{"01 ", 1}, {"02 ", 2}, {"03 ", 3},  {"04 ", 4},
                                                     {"05 ", 5}, {"06 ", 6}, {"15 ", 15}, {"16 ", 16}};
        for (const auto& [prefix, code] : codes)
            e.push_back({std::string(prefix) + std::string(functionText(std::to_string(code))), code});
        return e;
    }();
    return entries;
}

bool EditorSession::canCopyNode() const {
    const SlaveNode* node = nodeOfItem(project_, tree_, selected_);
    return node && hasAddress(*node);
}

bool EditorSession::canPasteNode() const {
    const TreeItem* item = itemAt(tree_, selected_);
    // Pasting needs a stored copy and a subnet label item as the selection.
    return hasCopy() && item && isSubnetLabel(item->raw);
}

Changes EditorSession::renameNode(const ItemPath& path, std::string_view newLabel) {
    TreeItem* item = itemAt(tree_, path);
    if (!item) return {};
    // The snapshot and step name come before the checks, so a non-node item or an empty label
    // still passes through finish without changing anything.
    const Snapshot before = snapshot();
    nameStep(T::StepRenameNode);
    stepItem_ = path;
    if (classifyItem(tree_, path) != NodeKind::Node || newLabel.empty()) return finish(before);
    const int s = subnetOfItem(tree_, path);
    SubnetConfig& c = project_.subnet(s);
    const int n = item->data;
    if (n < 1 || n > usedCount(c.nodeCount, kMaxNodes)) return finish(before);
    std::string& name = c.nodes[static_cast<size_t>(n - 1)].name;
    // The project is marked modified only if the name really changes; the assignments run either
    // way.
    if (name != newLabel) project_.modified = true;
    name = std::string(newLabel);
    item->raw = std::string(newLabel);
    // raw holds windows-1252 bytes, and the tree shows them as UTF-8.
    item->text = windows1252ToUtf8(item->raw);
    state_.currentNodeIndex = n;
    return finish(before);
}

ContextMenu EditorSession::rightClick(const ItemPath& path) {
    ContextMenu menu;
    if (!itemAt(tree_, path)) return menu;
    const Snapshot before = snapshot();
    // Typed text in an open edit box is committed before the editors close, so it is not lost. A
    // list editor is only closed.
    if (editor_.kind == EditorKind::Edit) commitOpenEditBox();
    closeEditors();
    // The item is checked again because the commit above runs first.
    if (itemAt(tree_, path)) {
        selected_ = path;
        showSelection();
        const NodeKind kind = classifyItem(tree_, path);
        const SubnetConfig& c = project_.subnet(subnetOfItem(tree_, path));
        // All four flags are cleared first. Only a non-fieldbus item of a master subnet sets any
        // of them again; otherwise menu.shown stays false.
        state_.canAddNode = state_.canDeleteNode = state_.canAddCommand = state_.canDeleteCommand = false;
        if (kind != NodeKind::Fieldbus && kind != NodeKind::None && isMaster(c)) {
            // Gateways with legacyFlag244 take a single node per subnet.
            const bool roomForNode = !(project_.flags.legacyFlag244 && c.nodeCount >= 1);
            if (kind == NodeKind::Subnet) {
                state_.canAddNode = roomForNode;
            } else if (kind == NodeKind::Node) {
                state_.canAddNode = roomForNode;
                state_.canAddCommand = true;
                state_.canDeleteNode = true;
            } else if (kind == NodeKind::Command) {
                state_.canDeleteCommand = true;
            }
            menu.shown = true;
            menu.addNode = state_.canAddNode;
            menu.deleteNode = state_.canDeleteNode;
            menu.addCommand = state_.canAddCommand;
            menu.deleteCommand = state_.canDeleteCommand;
            menu.copyNode = canCopyNode();
            menu.pasteNode = canPasteNode();
        }
    }
    menu.changes = finish(before, true);
    return menu;
}

Changes EditorSession::addNode(CommandSource source) {
    if (!state_.canAddNode) return {};
    const NodeKind kind = state_.nodeKind;
    // A selected node adds a sibling under its subnet, so the subnet's path is its parent.
    if (kind != NodeKind::Subnet && kind != NodeKind::Node) return {};
    const Snapshot before = snapshot();
    nameStep(T::StepAddNode);
    closeEditors();
    const int s = state_.selectedSubnet;
    SubnetConfig& c = project_.subnet(s);
    ItemPath subnetPath = selected_;
    if (kind == NodeKind::Node) subnetPath.pop_back();
    TreeItem* subnetItem = itemAt(tree_, subnetPath);
    const int count = usedCount(c.nodeCount, kMaxNodes);
    // At the limit only the message is shown, but finish still runs with the named step.
    if (count >= kMaxNodes) {
        op_->showMessage({T::NodeLimit, {}});
        return finish(before);
    }
    // The new node takes the next free slot, with address "-1" and the default name.
    c.nodes[static_cast<size_t>(count)] = SlaveNode{"-1", T::NewNodeName.str()};
    c.nodeCount = count + 1;
    if (subnetItem) {
        TreeItem item;
        item.raw = T::NewNodeName.str();
        item.text = item.raw;
        // The item's data is the new node's 1-based index.
        item.data = c.nodeCount;
        subnetItem->children.push_back(std::move(item));
        // Undo and redo select the new node (once undone, its subnet).
        stepItem_ = subnetPath;
        stepItem_->push_back(static_cast<int>(subnetItem->children.size()) - 1);
    }
    // The selected item is expanded so the new child is visible.
    if (TreeItem* sel = itemAt(tree_, selected_)) sel->expanded = true;
    project_.modified = true;
    // Only the context menu path clears the flag, and it checks the node count of the first
    // subnet.
    if (source == CommandSource::ContextMenu && project_.flags.legacyFlag244 && project_.subnet(0).nodeCount >= 1)
        state_.canAddNode = false;
    return finish(before);
}

Changes EditorSession::addCommandAt(int position) {
    const auto& entries = selectCommandEntries();
    // position indexes selectCommandEntries; a position out of range does nothing.
    if (position < 0 || static_cast<size_t>(position) >= entries.size()) return {};
    return addCommand(entries[static_cast<size_t>(position)].functionCode);
}

Changes EditorSession::addCommand(int functionCode) {
    if (!state_.canAddCommand || state_.nodeKind != NodeKind::Node) return {};
    const std::string code = std::to_string(functionCode);
    // A code without function text is refused.
    if (functionText(code).empty()) return {};
    TreeItem* nodeItem = itemAt(tree_, selected_);
    if (!nodeItem) return {};
    const Snapshot before = snapshot();
    nameStep(T::StepAddCommand);
    closeEditors();
    SubnetConfig& c = project_.subnet(state_.selectedSubnet);
    const int count = usedCount(c.commandCount, kMaxCommands);
    if (count >= kMaxCommands) {
        op_->showMessage({T::CommandLimit, {}});
        return finish(before);
    }
    ModbusCommand cmd;
    cmd.nodeIndex = nodeItem->data;
    state_.currentNodeIndex = nodeItem->data;
    if (cmd.nodeIndex >= 1 && cmd.nodeIndex <= kMaxNodes)
        cmd.slaveAddress = c.nodes[static_cast<size_t>(cmd.nodeIndex - 1)].address;
    cmd.dataFilter = std::string(defaultDataFilter(project_));
    cmd.scanType = T::FastScan.str();
    cmd.byteSwap = T::NoSwap.str();
    // Same rule as in fillCommandRows: RTU gets CRC, ASCII gets LRC.
    if (c.masterTransmissionMode == T::Rtu.text) cmd.checkType = T::Crc.str();
    else if (c.masterTransmissionMode == T::Ascii.text) cmd.checkType = T::Lrc.str();
    cmd.functionCode = code;
    if (functionCode == 5 || functionCode == 6) cmd.dataCount = "1";
    // Commands are appended to the subnet's single table, not grouped by node. The item's data is
    // the position in that table.
    c.commands[static_cast<size_t>(count)] = cmd;
    c.commandCount = count + 1;
    TreeItem item;
    item.raw = std::string(functionText(code));
    item.text = item.raw;
    item.data = c.commandCount;
    nodeItem->children.push_back(std::move(item));
    nodeItem->expanded = true;
    project_.modified = true;
    return finish(before);
}

void EditorSession::selectAfterDelete(const ItemPath& removed) {
    // The tree control selects the next sibling of a deleted selected item, else
    // the previous one, else the parent.
    ItemPath next = removed;
    // The path of the deleted item now names its next sibling, if there is one. For example, after
    // deleting {0,2,1} with no later sibling, {0,2,0} is tried, and after deleting {0,2,0}, the
    // parent {0,2}.
    if (!itemAt(tree_, next)) {
        if (next.back() > 0) {
            --next.back();
        } else {
            next.pop_back();
        }
    }
    // If even that fails, the first root is selected, or nothing when the tree is empty.
    if (!itemAt(tree_, next)) next = tree_.empty() ? ItemPath{} : ItemPath{0};
    selected_ = next;
    if (!selected_.empty()) showSelection();
}

Changes EditorSession::deleteNode(CommandSource source) {
    if (!state_.canDeleteNode || state_.nodeKind != NodeKind::Node) return {};
    const TreeItem* nodeItem = itemAt(tree_, selected_);
    if (!nodeItem) return {};
    const int s = state_.selectedSubnet;
    SubnetConfig& c = project_.subnet(s);
    const int d = nodeItem->data;
    const int nodes = usedCount(c.nodeCount, kMaxNodes);
    if (d < 1 || d > nodes) return {};
    const Snapshot before = snapshot();
    nameStep(T::StepDeleteNode);
    closeEditors();
    c.nodeCount = nodes - 1;
    // The node's commands leave the table; the later ones move up.
    int commands = usedCount(c.commandCount, kMaxCommands);
    // k is not advanced after a removal, so the entry that moved up is checked too. For example,
    // commands of nodes [1,2,2,3] with d = 2 become [1,3], and the renumbering below then gives
    // [1,2].
    for (int k = 0; k < commands;) {
        if (c.commands[static_cast<size_t>(k)].nodeIndex == d) {
            for (int j = k; j + 1 < commands; ++j) c.commands[static_cast<size_t>(j)] = c.commands[static_cast<size_t>(j + 1)];
            --commands;
        } else {
            ++k;
        }
    }
    c.commandCount = commands;
    // Commands of the later nodes follow their node, which moves up by one.
    for (int k = 0; k < commands; ++k) {
        auto& cmd = c.commands[static_cast<size_t>(k)];
        if (cmd.nodeIndex > d) --cmd.nodeIndex;
    }
    // The nodes after d shift down one slot; the slot past the new count keeps its old contents.
    for (int j = d - 1; j + 1 < nodes; ++j) c.nodes[static_cast<size_t>(j)] = c.nodes[static_cast<size_t>(j + 1)];
    // The Edit menu redraws the whole tree with the first subnet expanded; the
    // context menu redraws only this subnet's branch and selects a neighbour.
    if (source == CommandSource::EditMenu) {
        rebuildAndSelectFirst();
        for (auto& root : tree_) {
            if (isSubnetLabel(root.raw)) {
                root.expanded = true;
                break;
            }
        }
        // The selection moves to the first item, so Delete Node is switched off.
        state_.canDeleteNode = false;
    } else {
        const ItemPath removed = selected_;
        // removed[0] is the root item of the subnet.
        TreeItem& root = tree_[static_cast<size_t>(removed[0])];
        // Keep the expansion of the remaining node items.
        std::vector<bool> expanded;
        for (const auto& child : root.children) {
            // Expansion states are taken in order, skipping the deleted node. They are then
            // reapplied by position to the rebuilt items, which follow the node order.
            if (child.data != d) expanded.push_back(child.expanded);
        }
        root.children.clear();
        appendNodeItems(c, root);
        for (size_t i = 0; i < root.children.size() && i < expanded.size(); ++i) root.children[i].expanded = expanded[i];
        selectAfterDelete(removed);
    }
    project_.modified = true;
    return finish(before, true);
}

Changes EditorSession::deleteCommand() {
    if (!state_.canDeleteCommand || state_.nodeKind != NodeKind::Command) return {};
    const TreeItem* item = itemAt(tree_, selected_);
    // A command item lies at least three levels deep: root, node and command.
    if (!item || selected_.size() < 3) return {};
    SubnetConfig& c = project_.subnet(state_.selectedSubnet);
    const int k = item->data;
    const int commands = usedCount(c.commandCount, kMaxCommands);
    if (k < 1 || k > commands) return {};
    const Snapshot before = snapshot();
    nameStep(T::StepDeleteCommand);
    closeEditors();
    for (int j = k - 1; j + 1 < commands; ++j) c.commands[static_cast<size_t>(j)] = c.commands[static_cast<size_t>(j + 1)];
    c.commandCount = commands - 1;
    // Tree: the item goes, the later command items of the subnet count one less.
    const ItemPath removed = selected_;
    TreeItem* nodeItem = itemAt(tree_, ItemPath(removed.begin(), removed.end() - 1));
    nodeItem->children.erase(nodeItem->children.begin() + removed.back());
    // Command numbers run across the whole subnet, so the items under every node of this root are
    // renumbered. For example, deleting 2 of 4 makes items 3 and 4 into 2 and 3.
    for (auto& node : tree_[static_cast<size_t>(removed[0])].children) {
        for (auto& cmdItem : node.children) {
            if (cmdItem.data > k) --cmdItem.data;
        }
    }
    selectAfterDelete(removed);
    project_.modified = true;
    return finish(before, true);
}

// The copy remembers the node's subnet and slave address; a paste copies the
// commands that carry that address, whatever the node is called.
Changes EditorSession::copyNode() {
    // Only the subnet and address are stored; the commands are read when pasting, so edits made in
    // between are included.
    if (!canCopyNode()) return {};
    const Snapshot before = snapshot();
    copiedSubnet_ = subnetOfItem(tree_, selected_);
    copiedAddress_ = nodeOfItem(project_, tree_, selected_)->address;
    return finish(before);
}

Changes EditorSession::pasteNode() {
    if (!canPasteNode()) return {};
    const TreeItem* target = itemAt(tree_, selected_);
    const int s = subnetOfLabel(target->raw);
    // subnetOfLabel yields a negative value when the label names no subnet.
    if (s < 0 || !isMaster(project_.subnet(s))) return {};  // no context menu for other protocols
    const Snapshot before = snapshot();
    nameStep(T::StepPasteNode);
    closeEditors();
    SubnetConfig& c = project_.subnet(s);
    // A new node under the subnet, as Add Node from the context menu makes it.
    if (usedCount(c.nodeCount, kMaxNodes) >= kMaxNodes) {
        op_->showMessage({T::NodeLimit, {}});
        return finish(before);  // nothing to paste into: the paste stops here
    }
    const int nodeIndex = usedCount(c.nodeCount, kMaxNodes) + 1;
    c.nodes[static_cast<size_t>(nodeIndex - 1)] = SlaveNode{"-1", T::NewNodeName.str()};
    c.nodeCount = nodeIndex;
    // The selection is the subnet item, as canPasteNode requires.
    TreeItem* subnetItem = itemAt(tree_, selected_);
    {
        TreeItem item;
        item.raw = T::NewNodeName.str();
        item.text = item.raw;
        item.data = nodeIndex;
        subnetItem->children.push_back(std::move(item));
        stepItem_ = selected_;
        stepItem_->push_back(static_cast<int>(subnetItem->children.size()) - 1);
    }
    subnetItem->expanded = true;
    project_.modified = true;
    if (project_.flags.legacyFlag244 && project_.subnet(0).nodeCount >= 1) state_.canAddNode = false;
    // The target node: the last node item under the subnet item.
    TreeItem& nodeItem = subnetItem->children.back();
    const int targetIndex = nodeItem.data;
    // The node was just created, so this is "-1", and every copy takes it.
    const std::string targetAddress = c.nodes[static_cast<size_t>(targetIndex - 1)].address;
    // Copies of the commands that carry the copied address; the copies keep
    // their mapping addresses (the conflict view shows the overlap).
    const SubnetConfig& source = project_.subnet(copiedSubnet_);
    // The count is fixed before the loop, so when the source and target subnets are the same, the
    // appended copies are not copied again.
    const int sourceCount = usedCount(source.commandCount, kMaxCommands);
    const std::string& address = copiedAddress_;
    for (int k = 0; k < sourceCount; ++k) {
        // Commands match by slave address, not by node, so commands of every node in the source
        // subnet that has this address are copied.
        if (source.commands[static_cast<size_t>(k)].slaveAddress != address) continue;
        const int count = usedCount(c.commandCount, kMaxCommands);
        if (count >= kMaxCommands) {
            op_->showMessage({T::CommandLimit, {}});  // the copies made so far stay
            break;
        }
        ModbusCommand copy = source.commands[static_cast<size_t>(k)];
        copy.nodeIndex = targetIndex;
        copy.slaveAddress = targetAddress;
        c.commands[static_cast<size_t>(count)] = copy;
        c.commandCount = count + 1;
        TreeItem item;
        item.raw = std::string(functionText(copy.functionCode));
        item.text = item.raw;
        item.data = c.commandCount;
        // A code without function text is still stored, but gets no tree item.
        if (!item.raw.empty()) nodeItem.children.push_back(std::move(item));
        nodeItem.expanded = true;
    }
    return finish(before);
}

}  // namespace korvex
