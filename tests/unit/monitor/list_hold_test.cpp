// When new rows of the debug list wait above the user's view, and the line
// that counts them.
#include "monitor/list_hold.h"

#include <gtest/gtest.h>

#include <string>

#include "model/texts/monitor_texts.h"

namespace korvex::monitor {
namespace {

// Events: 'a' a row arrives, 'c' a row is clicked, 'd' scrolled down away
// from the top, 't' scrolled back to the top, 'l' the line is clicked.
struct HoldCase {
    const char* name;
    std::string events;
    bool held;
    std::size_t waiting;
    std::string line;  // empty: no line
};

void PrintTo(const HoldCase& c, std::ostream* os) { *os << c.name; }

class ListHoldCases : public ::testing::TestWithParam<HoldCase> {};

TEST_P(ListHoldCases, HoldsAndCountsAsTheUserLooks) {
    ListHold hold;
    for (const char e : GetParam().events) {
        switch (e) {
            case 'a': hold.rowArrived(); break;
            case 'c': hold.rowClicked(); break;
            case 'd': hold.scrolled(false); break;
            case 't': hold.scrolled(true); break;
            case 'l': hold.release(); break;
            default: FAIL() << e;
        }
    }
    EXPECT_EQ(hold.held(), GetParam().held);
    EXPECT_EQ(hold.waiting(), GetParam().waiting);
    EXPECT_EQ(hold.line() ? hold.line()->text() : std::string(), GetParam().line);
}

INSTANTIATE_TEST_SUITE_P(Cases, ListHoldCases, ::testing::Values(
    HoldCase{"FollowingShowsEveryRow", "aaa", false, 0, ""},
    HoldCase{"AClickedRowHoldsOneWaiting", "aca", true, 1,
             "1 new row arrived. Click here or return to the top to show it."},
    HoldCase{"ScrolledAwayCountsEveryRow", "daaaa", true, 4,
             "4 new rows arrived. Click here or return to the top to show them."},
    HoldCase{"BackAtTheTopFollowsAgain", "daat", false, 0, ""},
    HoldCase{"TheLineFollowsAgain", "caal", false, 0, ""},
    HoldCase{"ScrollingAtTheTopWithoutHoldChangesNothing", "taa", false, 0, ""},
    HoldCase{"AfterFollowingAgainANewClickHoldsAnew", "caltca", true, 1,
             "1 new row arrived. Click here or return to the top to show it."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListHold, OnlyAReturnToTheTopThatEndsAHoldShowsWaitingRows) {
    ListHold hold;
    EXPECT_FALSE(hold.scrolled(true));
    EXPECT_FALSE(hold.scrolled(false));
    hold.rowArrived();
    EXPECT_TRUE(hold.scrolled(true));
    EXPECT_EQ(hold.waiting(), 0u);
}

}  // namespace
}  // namespace korvex::monitor
