// The undo history of the editor: each kind of change is one named step that
// undo takes back and redo does again, with the selection and the modified flag.
#include <gtest/gtest.h>

#include <functional>

#include "editor/session_helpers.h"
#include "editor/undo_history.h"
#include "editor_test_support.h"

namespace korvex {
namespace {

using editor::sameValues;
using test::Editor;

const char* kReadCmd = "Subnet/Node-1/Read Holding Registers";

struct StepCase {
    const char* name;
    std::function<void(Editor&)> change;
    const char* stepName;
    const char* selectedAfterUndo;  // the item the step changed
    const char* selectedAfterRedo = nullptr;  // nullptr: as after the change
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class UndoStepTest : public ::testing::TestWithParam<StepCase> {};

TEST_P(UndoStepTest, UndoAndRedoTheStep) {
    const StepCase& c = GetParam();
    Editor e(3);
    const Project original = *e.project;
    ASSERT_FALSE(e.s().canUndo());
    c.change(e);
    const Project changed = *e.project;
    const ItemPath selectedAfterChange = e.s().selectedItem();
    ASSERT_FALSE(sameValues(original, changed));
    EXPECT_TRUE(e.project->modified);
    ASSERT_TRUE(e.s().canUndo());
    EXPECT_FALSE(e.s().canRedo());
    EXPECT_EQ(e.s().undoName(), c.stepName);
    EXPECT_EQ(e.s().history().undoCount(), 1u);

    const Changes undone = e.s().undo();
    EXPECT_TRUE(undone.project);
    EXPECT_TRUE(sameValues(*e.project, original));
    EXPECT_FALSE(e.project->modified);  // back at the state of the new project
    EXPECT_EQ(e.s().pathText(e.s().selectedItem()), c.selectedAfterUndo);
    EXPECT_FALSE(e.s().canUndo());
    ASSERT_TRUE(e.s().canRedo());
    EXPECT_EQ(e.s().redoName(), c.stepName);

    e.s().redo();
    EXPECT_TRUE(sameValues(*e.project, changed));
    EXPECT_TRUE(e.project->modified);
    if (c.selectedAfterRedo) EXPECT_EQ(e.s().pathText(e.s().selectedItem()), c.selectedAfterRedo);
    else EXPECT_EQ(e.s().selectedItem(), selectedAfterChange);
    EXPECT_EQ(e.s().undoName(), c.stepName);
    EXPECT_FALSE(e.s().canRedo());
}

INSTANTIATE_TEST_SUITE_P(
    EachKindOfChange, UndoStepTest,
    ::testing::Values(
        StepCase{"typed_node_address", [](Editor& e) { e.edit("Subnet/Node-1", 0, "12"); }, "Edit Slave Address",
                 "Subnet/Node-1"},
        StepCase{"typed_starting_address", [](Editor& e) { e.edit(kReadCmd, 2, "100"); }, "Edit Starting Address",
                 kReadCmd},
        StepCase{"chosen_scan_type", [](Editor& e) { e.choose(kReadCmd, 9, "Slow Scan"); }, "Edit Type of Scan",
                 kReadCmd},
        // A pending edit committed by selecting another item names the edited item.
        StepCase{"edit_committed_by_selection",
                 [](Editor& e) {
                     e.select(kReadCmd);
                     e.s().clickCell(2, 1);
                     e.s().selectItem(e.path("Subnet"));  // the edit box holds "0"
                     e.select(kReadCmd);
                     e.s().clickCell(2, 1);
                     e.s().commitEdit("7");
                 },
                 "Edit Starting Address", kReadCmd},
        StepCase{"rename_node",
                 [](Editor& e) {
                     e.select("Subnet/Node-1");
                     e.s().renameNode(e.path("Subnet/Node-1"), "Pump");
                 },
                 "Rename Node", "Subnet/Node-1"},
        StepCase{"add_node",
                 [](Editor& e) {
                     e.select("Subnet");
                     e.s().addNode();
                 },
                 "Add Node", "Subnet", "Subnet/New Node"},
        StepCase{"add_command",
                 [](Editor& e) {
                     e.select("Subnet/Node-1");
                     e.s().addCommand(16);
                 },
                 "Add Command", "Subnet/Node-1"},
        StepCase{"delete_command",
                 [](Editor& e) {
                     e.select(kReadCmd);
                     e.s().deleteCommand();
                 },
                 "Delete Command", kReadCmd},
        StepCase{"delete_node",
                 [](Editor& e) {
                     e.select("Subnet/Node-1");
                     e.s().deleteNode();
                 },
                 "Delete Node", "Subnet/Node-1"},
        StepCase{"paste_node",
                 [](Editor& e) {
                     e.select("Subnet/Node-1");
                     e.s().copyNode();
                     e.select("Subnet");
                     e.s().pasteNode();
                 },
                 "Paste Node", "Subnet", "Subnet/New Node"},
        // A tool that changes the project outside the session's calls.
        StepCase{"recorded_from_outside",
                 [](Editor& e) {
                     const Project before = *e.project;
                     e.project->subnet(0).commands[0].mappingAddress = "40";
                     e.s().recordStep("Calculate Mapping Address", before);
                 },
                 "Calculate Mapping Address", "Fieldbus"}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(UndoHistory, NoStepWithoutAChangedValue) {
    Editor e(3);
    e.edit("Subnet/Node-1", 0, "1");          // typed again
    e.edit(kReadCmd, 4, "xyz");               // refused
    e.choose(kReadCmd, 9, "Fast Scan");       // chosen again
    e.s().renameNode(e.path("Subnet/Node-1"), "Node-1");
    EXPECT_FALSE(e.s().recordStep("Upload", *e.project));
    EXPECT_FALSE(e.s().canUndo());
    EXPECT_TRUE(e.s().undo().any() == false);
    EXPECT_FALSE(e.project->modified);
}

// A session a program drives over a private copy keeps no history: its values
// are stored through the same rules, but no call leaves a step.
TEST(UndoHistory, UntrackedSessionStoresValuesWithoutSteps) {
    Editor e(3);
    e.s().setUntracked(true);
    e.edit("Subnet/Node-1", 0, "12");
    EXPECT_TRUE(e.committed.project);
    e.choose("Subnet/Node-12/Read Holding Registers", 9, "Slow Scan");
    const auto refused = e.edit("Subnet/Node-12/Read Holding Registers", 4, "xyz");
    EXPECT_FALSE(refused.empty() && !e.committed.refusal);  // still refused by the rule
    EXPECT_EQ(e.project->subnet(0).nodes[0].address, "12");
    EXPECT_EQ(e.project->subnet(0).commands[0].scanType, "Slow Scan");
    EXPECT_TRUE(e.project->modified);
    EXPECT_FALSE(e.s().canUndo());
}

// An upload replaces the project without counting as an edit: into a new
// project it leaves the document unmodified, into edited work it stays modified.
TEST(UndoHistory, UploadLeavesTheModifiedFlagAsItWas) {
    Editor e(3);
    int uploads = 0;
    const auto upload = [&e, &uploads] {
        const Project before = *e.project;
        e.project->subnet(0).commands[0].startAddress = std::to_string(400 + ++uploads);
        EXPECT_TRUE(e.s().recordUpload(before));
    };
    upload();
    EXPECT_EQ(e.s().undoName(), "Upload");
    EXPECT_FALSE(e.project->modified);
    e.s().undo();
    EXPECT_FALSE(e.project->modified);
    e.s().redo();
    EXPECT_FALSE(e.project->modified);

    e.edit("Subnet/Node-1", 0, "12");
    EXPECT_TRUE(e.project->modified);
    upload();
    EXPECT_TRUE(e.project->modified);
    e.s().undo();  // the upload
    EXPECT_TRUE(e.project->modified);
    e.s().undo();  // the edit
    EXPECT_FALSE(e.project->modified);
}

// The modified flag follows the history: clear exactly at the state last saved.
TEST(UndoHistory, ModifiedFollowsTheSavedState) {
    Editor e(3);
    e.edit(kReadCmd, 2, "100");
    e.edit(kReadCmd, 2, "200");
    e.s().markSaved();
    EXPECT_FALSE(e.project->modified);
    e.s().undo();
    EXPECT_TRUE(e.project->modified);
    EXPECT_EQ(e.project->subnet(0).commands[0].startAddress, "100");
    EXPECT_EQ(e.value(2), "100");  // the grid shows the value put back
    e.s().redo();
    EXPECT_FALSE(e.project->modified);
    e.s().undo();
    e.s().undo();
    EXPECT_TRUE(e.project->modified);
    // A new step after undoing past the save: the saved state is out of reach.
    e.edit(kReadCmd, 2, "300");
    EXPECT_FALSE(e.s().canRedo());
    e.s().undo();
    EXPECT_TRUE(e.project->modified);
    e.s().redo();
    EXPECT_TRUE(e.project->modified);
}

TEST(UndoHistory, UnlimitedAndClearedByNewOrOpen) {
    Editor e(3);
    for (int i = 1; i <= 300; ++i) e.edit(kReadCmd, 2, std::to_string(i));
    EXPECT_EQ(e.s().history().undoCount(), 300u);
    for (int i = 0; i < 300; ++i) ASSERT_TRUE(e.s().undo().project) << i;
    EXPECT_EQ(e.project->subnet(0).commands[0].startAddress, "0");
    EXPECT_FALSE(e.project->modified);
    e.s().redo();
    e.s().initialUpdate();  // New and Open end with it
    EXPECT_FALSE(e.s().canUndo());
    EXPECT_FALSE(e.s().canRedo());
}

// A new or opened document starts unmodified, whatever happened to the one
// before it: the flag and the history begin again at the document's own state.
struct DiscardCase {
    const char* name;
    std::function<void(Editor&)> before;  // what was done to the discarded document
};

void PrintTo(const DiscardCase& c, std::ostream* os) { *os << c.name; }

class DocumentStartTest : public ::testing::TestWithParam<DiscardCase> {};

TEST_P(DocumentStartTest, NewOrOpenStartsUnmodified) {
    Editor e(3);
    GetParam().before(e);
    // Open: the file's project replaces the values; the reader leaves the
    // modified flag as it found it.
    const bool wasModified = e.project->modified;
    auto opened = test::newProject(0);
    opened->loadedFromFile = true;
    opened->modified = wasModified;
    *e.project = *opened;
    e.s().initialUpdate();
    EXPECT_FALSE(e.project->modified);
    EXPECT_FALSE(e.s().canUndo());
    EXPECT_FALSE(e.s().canRedo());
    // An edit of the new document and its undo come back to unmodified.
    e.edit("Fieldbus", 1, "12");
    EXPECT_TRUE(e.project->modified);
    e.s().undo();
    EXPECT_FALSE(e.project->modified);
}

INSTANTIATE_TEST_SUITE_P(
    UndoHistory, DocumentStartTest,
    ::testing::Values(DiscardCase{"nothing_done", [](Editor&) {}},
                      DiscardCase{"edited", [](Editor& e) { e.edit(kReadCmd, 2, "100"); }},
                      DiscardCase{"saved_then_edited",
                                  [](Editor& e) {
                                      e.edit(kReadCmd, 2, "100");
                                      e.s().markSaved();
                                      e.edit(kReadCmd, 2, "200");
                                  }},
                      DiscardCase{"undone_past_the_save",
                                  [](Editor& e) {
                                      e.edit(kReadCmd, 2, "100");
                                      e.s().markSaved();
                                      e.s().undo();
                                      e.edit(kReadCmd, 2, "300");
                                  }},
                      DiscardCase{"flag_set_outside_the_history",
                                  [](Editor& e) { e.project->modified = true; }}),
    [](const ::testing::TestParamInfo<DiscardCase>& info) { return std::string(info.param.name); });

TEST(UndoHistory, UndoClosesAnOpenEditorWithoutCommitting) {
    Editor e(3);
    e.edit(kReadCmd, 2, "100");
    e.s().clickCell(2, 1);
    ASSERT_EQ(e.s().editor().kind, EditorKind::Edit);
    e.s().undo();
    EXPECT_EQ(e.s().editor().kind, EditorKind::None);
    EXPECT_EQ(e.project->subnet(0).commands[0].startAddress, "0");
    EXPECT_TRUE(e.s().canRedo());
}

TEST(UndoHistory, FrontEndStateTravelsWithItsStep) {
    Editor e(3);
    const Project before = *e.project;
    e.project->subnet(0).commands[0].mappingAddress = "40";
    ASSERT_TRUE(e.s().recordStep("Edit Base Address", before, std::any(1), std::any(2)));
    e.edit(kReadCmd, 2, "100");
    e.s().undo();
    EXPECT_FALSE(e.s().restoredFrame().has_value());  // the edit kept it
    e.s().undo();
    EXPECT_EQ(std::any_cast<int>(e.s().restoredFrame()), 1);
    e.s().redo();
    EXPECT_EQ(std::any_cast<int>(e.s().restoredFrame()), 2);
}

// Many calls as one step, as an import makes them.
TEST(UndoHistory, StepGroupIsOneStep) {
    Editor e(3);
    e.select("Subnet");
    {
        StepGroup outer(e.s(), "Import Commands");
        e.s().addNode();
        {
            StepGroup inner(e.s(), "inner");  // nested: part of the outer step
            e.edit(kReadCmd, 2, "100");
        }
        e.edit(kReadCmd, 3, "9");
        EXPECT_FALSE(e.s().canUndo());
    }
    EXPECT_EQ(e.s().history().undoCount(), 1u);
    EXPECT_EQ(e.s().undoName(), "Import Commands");
    EXPECT_TRUE(e.project->modified);
    e.s().undo();
    EXPECT_EQ(e.project->subnet(0).nodeCount, 1);
    EXPECT_EQ(e.project->subnet(0).commands[0].startAddress, "0");
    EXPECT_EQ(e.s().pathText(e.s().selectedItem()), "Subnet");
    EXPECT_FALSE(e.project->modified);
    // A group that changed nothing leaves no step.
    StepGroup empty(e.s(), "Import Commands");
    EXPECT_FALSE(empty.commit());
    EXPECT_FALSE(e.s().canUndo());
}

// A step keeps only the subnets it changed; undo and redo across steps that
// changed different parts give back each state whole.
TEST(UndoHistory, StepsOfDifferentSubnetsRestoreEachState) {
    auto p = test::newProject(2);
    std::vector<Project> states{*p};
    UndoHistory h;
    const auto step = [&](const char* name, const std::function<void(Project&)>& change) {
        const Project before = *p;
        change(*p);
        h.record(name, {}, {}, before, *p);
        states.push_back(*p);
    };
    step("second subnet", [](Project& q) { q.subnet(1).nodes[0].name = "Pump"; });
    step("first subnet and fieldbus", [](Project& q) {
        q.subnet(0).commands[0].startAddress = "9";
        q.fieldbus.reserved3 = "x";
    });
    step("kind", [](Project& q) { resetToDefaults(q, 5); });
    for (int i = 3; i > 0; --i) {
        ASSERT_TRUE(h.undo(*p).has_value());
        EXPECT_TRUE(sameValues(*p, states[static_cast<size_t>(i - 1)])) << i;
    }
    EXPECT_FALSE(h.undo(*p).has_value());
    for (int i = 1; i <= 3; ++i) {
        ASSERT_TRUE(h.redo(*p).has_value());
        EXPECT_TRUE(sameValues(*p, states[static_cast<size_t>(i)])) << i;
    }
    EXPECT_TRUE(p->modified);
}

// A step that leaves the saved file as it was does not count for the flag.
TEST(UndoHistory, StepThatKeepsTheFileLeavesTheFlag) {
    Editor e(3);
    const auto formStep = [&e] {
        const Project before = *e.project;
        e.project->subnet(0).commands[0].mappingAddress = "100";
        ASSERT_TRUE(e.s().recordStep("Edit Base Address", before, {}, {}, true, false));
    };
    formStep();
    EXPECT_FALSE(e.project->modified);
    e.edit(kReadCmd, 2, "5");
    EXPECT_TRUE(e.project->modified);
    e.s().undo();
    EXPECT_FALSE(e.project->modified);
    e.s().undo();
    EXPECT_FALSE(e.project->modified);
    e.s().redo();
    e.s().redo();
    e.s().markSaved();
    e.s().undo();  // the edit
    EXPECT_TRUE(e.project->modified);
    e.s().undo();  // the form step, past the edit
    EXPECT_TRUE(e.project->modified);
}

TEST(LabelWithoutRange, DropsOnlyARangeSuffix) {
    const std::pair<const char*, const char*> cases[] = {
        {"Slave Address(1-247)", "Slave Address"},
        {"DeviceNet address(0-63)", "DeviceNet address"},
        {"Type of Scan", "Type of Scan"},
        {"Mapping Address(HEX)", "Mapping Address"},
        {"Response Timeout(5-60000ms)", "Response Timeout"},
        {"(1-247)", "(1-247)"},
        {"Scan Rate (10-65535) ", "Scan Rate"},
        {"", ""},
    };
    for (const auto& [label, name] : cases) EXPECT_EQ(labelWithoutRange(label), name) << label;
}

}  // namespace
}  // namespace korvex
