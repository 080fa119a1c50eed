// Where Enter moves after a commit: the next row below whose value cell opens
// an editor, skipping grey rows and rows the item's state closes.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "editor_test_support.h"

namespace korvex {
namespace {

using test::Editor;

struct NextRowCase {
    const char* name;
    int kind;
    const char* item;
    std::function<void(Project&)> setup;
    // (from, expected next) pairs; -1 as expected: no row below opens an editor.
    std::vector<std::pair<int, int>> steps;
};

void PrintTo(const NextRowCase& c, std::ostream* os) { *os << c.name; }

class NextEditableRow : public ::testing::TestWithParam<NextRowCase> {};

TEST_P(NextEditableRow, SkipsRowsThatOpenNothing) {
    const NextRowCase& c = GetParam();
    auto project = test::newProject(c.kind);
    if (c.setup) c.setup(*project);
    Editor e(std::move(project));
    e.select(c.item);
    for (const auto& [from, next] : c.steps) {
        SCOPED_TRACE("from row " + std::to_string(from));
        EXPECT_EQ(e.s().nextEditableRow(from), next);
        if (next >= 0) {
            // The row it names opens an editor when reached.
            EXPECT_TRUE(e.s().cellEditable(next));
            EXPECT_NE(e.s().clickCell(next, 1).editor.kind, EditorKind::None);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Items, NextEditableRow,
    ::testing::Values(
        // Function code 3: no "Number of Data" for writes, row 5 grey.
        NextRowCase{"read_command_skips_grey_row", 3, "Subnet/Node-1/Read Holding Registers", {},
                    {{-1, 2}, {2, 3}, {4, 7}, {7, 9}, {9, 10}, {10, -1}, {39, -1}}},
        // Function code 16 with the Data Filter: row 7 closed for writes.
        NextRowCase{"write_command_with_data_filter", 3, "Subnet/Node-1/Preset Multiple Registers", {},
                    {{4, 9}, {9, 10}}},
        // Another byte swap than "No Swap" closes the Data Filter row of a read.
        NextRowCase{"byte_swap_closes_data_filter", 3, "Subnet/Node-1/Read Holding Registers",
                    [](Project& p) { p.subnet(0).commands[0].byteSwap = texts::TwoBytesSwap.str(); },
                    {{4, 9}}},
        NextRowCase{"node_has_only_its_address", 3, "Subnet/Node-1", {}, {{-1, 0}, {0, -1}}},
        NextRowCase{"fieldbus_skips_the_grey_protocol_type", 0, "Fieldbus", {}, {{-1, 1}, {0, 1}, {1, 2}, {4, -1}}},
        NextRowCase{"out_of_range_start", 3, "Subnet/Node-1", {}, {{-7, 0}, {40, -1}, {1000, -1}}}));

TEST(NextEditableRow, NothingBeforeAnItemIsSelected) {
    auto project = test::newProject(3);
    ScriptedOperator op;
    EditorSession s(*project, op);
    s.createRoots();
    EXPECT_EQ(s.nextEditableRow(-1), -1);
}

}  // namespace
}  // namespace korvex
