// Opening a list on a value cell chooses nothing: the list starts on the
// entry the cell holds, or shows a value that is none of its entries (an
// uploaded or typed one), and the project changes only when an entry is picked.
#include <gtest/gtest.h>

#include <functional>

#include "editor/session_helpers.h"
#include "editor_test_support.h"

namespace korvex {
namespace {

using editor::sameValues;
using test::Editor;

// Tree path of the read command under the first node, given to Editor::select in the Type of Scan
// case.
const char* kReadCmd = "Subnet/Node-1/Read Holding Registers";

// One value cell with a list editor: the value put into the project before the session sees it,
// and what the opened list must show.
struct OpenListCase {
    const char* name;
    int kind;
    const char* item;
    const char* label;                    // the row, by its label
    std::function<void(Project&)> hold;   // the value the cell holds
    // Text both the open list and the grid cell show for the held value.
    const char* shown;
    int current;                          // -1: none of the entries
};

void PrintTo(const OpenListCase& c, std::ostream* os) { *os << c.name; }

// Scans all kGridRowCount rows for an exact label match; -1 when none matches, which the tests
// stop on with ASSERT_GE.
int rowOf(Editor& e, const std::string& label) {
    for (int r = 0; r < kGridRowCount; ++r)
        if (e.label(r) == label) return r;
    return -1;
}

class OpenListTest : public ::testing::TestWithParam<OpenListCase> {};

TEST_P(OpenListTest, OpeningAndClosingChangesNothing) {
    const OpenListCase& c = GetParam();
    auto p = test::newProject(c.kind);
    // The value is set before the Editor is built, so selecting the item shows it as a stored
    // value, not as an edit.
    c.hold(*p);
    Editor e(std::move(p));
    e.select(c.item);
    const int row = rowOf(e, c.label);
    ASSERT_GE(row, 0);
    // A copy taken before the click, so that closing the list can be checked against it with
    // sameValues.
    const Project before = *e.project;

    const CellClick click = e.s().clickCell(row, 1);
    ASSERT_EQ(click.editor.kind, EditorKind::List);
    EXPECT_EQ(click.editor.text, c.shown);
    EXPECT_EQ(click.editor.current, c.current);
    EXPECT_FALSE(click.changes.project);
    EXPECT_EQ(e.value(row), c.shown);

    // Closing without a pick must leave the values, the modified flag, the grid text and the undo
    // history as they were.
    e.s().closeList();
    EXPECT_TRUE(sameValues(*e.project, before));
    EXPECT_FALSE(e.project->modified);
    EXPECT_EQ(e.value(row), c.shown);
    EXPECT_FALSE(e.s().canUndo());
}

// Picking an entry is what commits; picking the one held changes nothing.
TEST_P(OpenListTest, OnlyAPickCommits) {
    const OpenListCase& c = GetParam();
    auto p = test::newProject(c.kind);
    c.hold(*p);
    Editor e(std::move(p));
    e.select(c.item);
    const int row = rowOf(e, c.label);
    ASSERT_GE(row, 0);
    const CellEditor opened = e.s().clickCell(row, 1).editor;
    ASSERT_EQ(opened.kind, EditorKind::List);
    // The held entry when the list has one, else entry 0, which differs from the held value:
    // two_blanks_kept picks 1 and changes nothing, uploaded_baud_rate picks 0 over "14400" and
    // commits.
    const int pick = c.current >= 0 ? c.current : 0;
    const Changes picked = e.s().commitChoiceIndex(pick);
    EXPECT_EQ(picked.project, c.current < 0);
    EXPECT_EQ(e.project->modified, c.current < 0);
    // The grid is checked only when the pick also closed the editor.
    if (e.s().editor().kind == EditorKind::None) {
        EXPECT_EQ(e.value(row), opened.entries[static_cast<size_t>(pick)]);
    }
}

// two_blanks_kept and one_blank_is_not_the_entry show that the held value is matched to an entry
// by exact text, blanks included.
INSTANTIATE_TEST_SUITE_P(
    CellEditors, OpenListTest,
    ::testing::Values(
        OpenListCase{"entered_profibus_address", 3, "Fieldbus", "PROFIBUS Address",
                     [](Project& p) { p.fieldbus.profibusAddress = "0"; }, "0", -1},
        OpenListCase{"profibus_address_by_hardware", 3, "Fieldbus", "PROFIBUS Address",
                     [](Project& p) { p.fieldbus.profibusAddress = "Address Setting Using Hardware"; },
                     "Address Setting Using Hardware", 0},
        OpenListCase{"second_entry_held", 3, kReadCmd, "Type of Scan",
                     [](Project& p) { p.subnet(0).commands[0].scanType = "Slow Scan"; }, "Slow Scan", 1},
        OpenListCase{"two_blanks_kept", 3, "Fieldbus", "Actions After Response Timeout",
                     [](Project& p) { p.subnet(0).timeoutAction = "Hold  Data"; }, "Hold  Data", 1},
        OpenListCase{"one_blank_is_not_the_entry", 3, "Fieldbus", "Actions After Response Timeout",
                     [](Project& p) { p.subnet(0).timeoutAction = "Hold Data"; }, "Hold Data", -1},
        OpenListCase{"uploaded_baud_rate", 3, "Subnet", "Baud Rate",
                     [](Project& p) { p.subnet(0).masterBaudRate = "14400"; }, "14400", -1},
        OpenListCase{"empty_value", 3, "Subnet", "Parity Check",
                     [](Project& p) { p.subnet(0).masterParity.clear(); }, "", -1}),
    [](const ::testing::TestParamInfo<OpenListCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvex
