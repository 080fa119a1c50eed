/*
 * Tracks whether the debug list holds still and counts rows that arrive meanwhile; a click or
 * scrolling away sets the hold, and release clears both.
 */
#include "monitor/list_hold.h"

#include <string>

#include "model/texts/monitor_texts.h"

namespace korvex::monitor {

bool ListHold::scrolled(bool atTop) {
    if (!atTop) {
        held_ = true;
        return false;
    }
    // At the top with no hold there is nothing to show, so false.
    if (!held_) return false;
    release();
    return true;
}

void ListHold::rowArrived() {
    if (held_) ++waiting_;
}

void ListHold::release() {
    held_ = false;
    waiting_ = 0;
}

std::optional<Message> ListHold::line() const {
    if (waiting_ == 0) return std::nullopt;
    if (waiting_ == 1) return Message{texts::DebugNewRowWaiting, {}};
    return Message{texts::DebugNewRowsWaiting, {std::to_string(waiting_)}};
}

}  // namespace korvex::monitor
