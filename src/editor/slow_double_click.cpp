/*
 * Keeps the first click and tests a later click on the same text against it.
 */
#include "editor/slow_double_click.h"

namespace korvex {

bool SlowDoubleClick::click(const ItemPath& item, std::int64_t timeMs, bool onText) {
    if (item.empty() || !onText) {
        first_.reset();
        return false;
    }
    if (first_ && first_->item == item) {
        const std::int64_t gap = timeMs - first_->timeMs;
        const std::int64_t interval = intervalMs_;
        // With a 500 ms interval, a gap of 600 or 1500 counts, but 500 or 1501 does not.
        if (gap > interval && gap <= interval * kWindowIntervals) {
            first_.reset();
            return true;
        }
    }
    first_ = Click{item, timeMs};
    return false;
}

}  // namespace korvex
