#pragma once
// The gesture that renames a tree item with the mouse: a slow double click on
// its text. Two clicks on the same item's text make one when the second comes
// later than a double click would and soon enough after the first to belong
// to it: later than the double-click interval, within three of them. A single
// click on an item that was selected before, a double click, or clicks beside
// the text rename nothing. Times are the clicks' own time stamps.
#include <cstdint>
#include <optional>

#include "editor/tree_model.h"

namespace korvex {

class SlowDoubleClick {
public:
    // How many double-click intervals after the first click the second may come.
    static constexpr int kWindowIntervals = 3;

    explicit SlowDoubleClick(int doubleClickIntervalMs) : intervalMs_(doubleClickIntervalMs) {}

    // A left click on `item` (empty: no item) at `timeMs`, on the item's text
    // or beside it. True when it completes a slow double click; the gesture
    // then starts over, so a third click begins a new one.
    bool click(const ItemPath& item, std::int64_t timeMs, bool onText);
    // A double click, another button or anything else that ends the gesture.
    void reset() { first_.reset(); }

private:
    struct Click {
        ItemPath item;
        std::int64_t timeMs = 0;
    };
    int intervalMs_;
    std::optional<Click> first_;
};

}  // namespace korvex
