// The trend's rules: which curves it takes, what it keeps, when it redraws and
// what "Save Data" writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "monitor/trend_buffer.h"

namespace korvex::monitor {
namespace {

// A curve is keyed by a report's command key and a value index; adding a pair already present
// returns true without a second curve, a ninth distinct pair is refused, and removing curve 0
// frees a slot that the next add fills at the end of the list.
TEST(TrendBuffer, TakesAtMostEightCurvesAndEachOnlyOnce) {
    TrendBuffer trend;
    for (std::size_t i = 0; i < kMaxTrendCurves; ++i) EXPECT_TRUE(trend.addCurve("1-1", i, "v" + std::to_string(i)));
    EXPECT_TRUE(trend.addCurve("1-1", 3, "again")) << "an existing curve is kept";
    EXPECT_EQ(trend.curves().size(), kMaxTrendCurves);
    EXPECT_FALSE(trend.addCurve("1-2", 0, "ninth"));
    trend.removeCurve(0);
    trend.removeCurve(99);  // no such curve: nothing happens
    EXPECT_TRUE(trend.addCurve("1-2", 0, "ninth"));
    EXPECT_EQ(trend.curves().back().name, "ninth");
}

// A curve takes the value at its own index, and only from reports of its own key, so "1-1" feeds
// the level curve 7, while a one-value report for it adds nothing.
TEST(TrendBuffer, EachCurveTakesItsValueOfItsCommandsReports) {
    TrendBuffer trend;
    trend.addCurve("1-1", 1, "level");
    trend.addCurve("1-2", 0, "flow");
    trend.addValues("1-1", {5, 7}, 1000);
    trend.addValues("1-2", {9}, 1100);
    trend.addValues("1-1", {6}, 1200);  // too few values: the level curve gets nothing
    ASSERT_EQ(trend.curves()[0].points.size(), 1u);
    EXPECT_EQ(trend.curves()[0].points[0].value, 7);
    ASSERT_EQ(trend.curves()[1].points.size(), 1u);
    EXPECT_EQ(trend.curves()[1].points[0].timeMs, 1100);
}

// Points older than the span behind the newest are dropped, while one exactly the span old stays;
// after the span becomes 1 ms, a point 2 ms older than the newest goes.
TEST(TrendBuffer, KeepsTheSpanBehindTheNewestPoint) {
    TrendBuffer trend;
    trend.addCurve("k", 0, "v");
    trend.addValues("k", {1}, 0);
    trend.addValues("k", {2}, kDefaultTrendSpanMs);
    EXPECT_EQ(trend.curves()[0].points.size(), 2u) << "exactly the span old is kept";
    trend.addValues("k", {3}, kDefaultTrendSpanMs + 1);
    ASSERT_EQ(trend.curves()[0].points.size(), 2u);
    EXPECT_EQ(trend.curves()[0].points.front().value, 2);
    trend.setSpan(0);  // at least a millisecond
    EXPECT_EQ(trend.span(), 1);
    trend.addValues("k", {4}, kDefaultTrendSpanMs + 3);
    ASSERT_EQ(trend.curves()[0].points.size(), 1u);
    EXPECT_EQ(trend.curves()[0].points.front().value, 4);
}

// With a report each millisecond over 2000 ms, redrawDue turns true once per 100 ms after redrawn,
// giving 20 redraws; it also needs a change since the last redraw, and a pause suppresses it
// without stopping collection.
TEST(TrendBuffer, RedrawsAtMostTenTimesASecondAndNotWhilePaused) {
    TrendBuffer trend;
    trend.addCurve("k", 0, "v");
    int redraws = 0;
    // A report every millisecond for two seconds.
    for (std::int64_t t = 0; t < 2000; ++t) {
        trend.addValues("k", {static_cast<double>(t)}, t);
        if (trend.redrawDue(t)) {
            trend.redrawn(t);
            ++redraws;
        }
    }
    EXPECT_EQ(redraws, 20);
    EXPECT_EQ(trend.curves()[0].points.size(), 2000u) << "every point is kept, only drawing is thinned";
    trend.redrawn(5000);
    EXPECT_FALSE(trend.redrawDue(6000)) << "nothing changed";
    trend.setPaused(true);
    trend.addValues("k", {1}, 6000);
    EXPECT_FALSE(trend.redrawDue(7000));
    EXPECT_EQ(trend.curves()[0].points.size(), 2001u) << "a paused trend keeps collecting";
    trend.setPaused(false);
    EXPECT_TRUE(trend.redrawDue(7000));
}

// From 100000 points asked with 2000, the drawn list stays between 1000 and 2001 points, keeps the
// single spike of 1000 and the last point, and stays in time order; index 5 names no curve and
// draws nothing.
TEST(TrendBuffer, DrawsFewPointsOfALongCurveAndKeepsItsSpikes) {
    TrendBuffer trend;
    trend.addCurve("k", 0, "v");
    for (std::int64_t t = 0; t < 100000; ++t) trend.addValues("k", {t == 41234 ? 1000.0 : 1.0}, t);
    const auto drawn = trend.pointsToDraw(0, 2000);
    EXPECT_LE(drawn.size(), 2001u);
    EXPECT_GE(drawn.size(), 1000u);
    EXPECT_TRUE(std::any_of(drawn.begin(), drawn.end(), [](const TrendPoint& p) { return p.value == 1000; }));
    EXPECT_EQ(drawn.back().timeMs, 99999);
    EXPECT_TRUE(std::is_sorted(drawn.begin(), drawn.end(),
                               [](const TrendPoint& a, const TrendPoint& b) { return a.timeMs < b.timeMs; }));
    EXPECT_EQ(trend.pointsToDraw(0, 200000).size(), 100000u) << "a short curve is drawn whole";
    EXPECT_TRUE(trend.pointsToDraw(5, 2000).empty());
}

// One row per point in time order with a column per curve and blank cells elsewhere; b's NaN at 30
// shares a's row, but a's second point at 30 opens another row, and a name holding a comma is
// quoted.
TEST(TrendBuffer, SavedDataHasOneLinePerTimeAndAColumnPerCurve) {
    TrendBuffer trend;
    trend.addCurve("a", 0, "level, tank 1");
    trend.addCurve("b", 0, "temp");
    trend.addValues("a", {1.5}, 10);
    trend.addValues("b", {-2}, 20);
    trend.addValues("a", {2}, 30);
    trend.addValues("b", {std::nan("")}, 30);
    trend.addValues("a", {3}, 30);  // a second point in the same millisecond
    EXPECT_EQ(trend.csv(), "time_ms,\"level, tank 1\",temp\r\n10,1.5,\r\n20,,-2\r\n30,2,nan\r\n30,3,\r\n");
}

}  // namespace
}  // namespace korvex::monitor
