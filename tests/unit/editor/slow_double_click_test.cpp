// Which click sequences on the tree make the slow double click that renames an item.
#include <gtest/gtest.h>

#include <vector>

#include "editor/slow_double_click.h"

namespace korvex {
namespace {

constexpr int kInterval = 400;

struct Click {
    ItemPath item;
    std::int64_t timeMs;
    bool onText = true;
};

struct GestureCase {
    const char* name;
    std::vector<Click> clicks;
    std::vector<bool> renames;  // per click
};

void PrintTo(const GestureCase& c, std::ostream* os) { *os << c.name; }

class SlowDoubleClickTest : public ::testing::TestWithParam<GestureCase> {};

TEST_P(SlowDoubleClickTest, RenamesExactlyOnTheCompletingClick) {
    const GestureCase& c = GetParam();
    ASSERT_EQ(c.clicks.size(), c.renames.size());
    SlowDoubleClick gesture(kInterval);
    for (size_t i = 0; i < c.clicks.size(); ++i) {
        const Click& k = c.clicks[i];
        EXPECT_EQ(gesture.click(k.item, k.timeMs, k.onText), c.renames[i]) << "click " << i;
    }
}

const ItemPath kNode{1, 0};
const ItemPath kOther{1, 1};

INSTANTIATE_TEST_SUITE_P(
    Tree, SlowDoubleClickTest,
    ::testing::Values(
        GestureCase{"single_click", {{kNode, 1000}}, {false}},
        GestureCase{"slow_double_click", {{kNode, 1000}, {kNode, 1700}}, {false, true}},
        GestureCase{"just_after_the_interval", {{kNode, 1000}, {kNode, 1401}}, {false, true}},
        GestureCase{"at_the_end_of_the_window", {{kNode, 1000}, {kNode, 2200}}, {false, true}},
        // A second look at the selected item, seconds later.
        GestureCase{"click_on_the_selected_item_later", {{kNode, 1000}, {kNode, 2201}}, {false, false}},
        GestureCase{"seconds_apart", {{kNode, 1000}, {kNode, 9000}}, {false, false}},
        // As fast as a double click: not slow.
        GestureCase{"within_the_interval", {{kNode, 1000}, {kNode, 1400}}, {false, false}},
        GestureCase{"other_item", {{kNode, 1000}, {kOther, 1700}}, {false, false}},
        GestureCase{"first_beside_the_text", {{kNode, 1000, false}, {kNode, 1700}}, {false, false}},
        GestureCase{"second_beside_the_text", {{kNode, 1000}, {kNode, 1700, false}}, {false, false}},
        GestureCase{"no_item", {{{}, 1000}, {{}, 1700}}, {false, false}},
        // The late click starts a gesture of its own.
        GestureCase{"late_click_begins_again", {{kNode, 1000}, {kNode, 9000}, {kNode, 9600}}, {false, false, true}},
        // After a rename the next click begins a new gesture.
        GestureCase{"third_click_begins_again", {{kNode, 1000}, {kNode, 1600}, {kNode, 2200}}, {false, true, false}},
        GestureCase{"another_item_between", {{kNode, 1000}, {kOther, 1500}, {kNode, 1900}}, {false, false, false}},
        // Time stamps that run backwards (a clock reset) rename nothing.
        GestureCase{"time_runs_backwards", {{kNode, 5000}, {kNode, 4300}}, {false, false}}),
    [](const ::testing::TestParamInfo<GestureCase>& info) { return std::string(info.param.name); });

TEST(SlowDoubleClick, ResetEndsTheGesture) {
    SlowDoubleClick gesture(kInterval);
    EXPECT_FALSE(gesture.click(kNode, 1000, true));
    gesture.reset();  // a double click came between
    EXPECT_FALSE(gesture.click(kNode, 1600, true));
    EXPECT_TRUE(gesture.click(kNode, 2200, true));
}

}  // namespace
}  // namespace korvex
