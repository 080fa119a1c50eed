#pragma once
// Whether new rows of the debug monitor move its list. The newest row goes on
// top; while the user looks at a row (clicked one, or scrolled away from the
// top) the list holds still: new rows wait above it, counted by a line, until
// a click on that line or a return to the top shows them and the list follows
// the newest again.
#include <cstddef>
#include <optional>

#include "model/texts/text.h"

namespace korvex::monitor {

class ListHold {
public:
    // The user clicked a row.
    void rowClicked() { held_ = true; }
    // The list's scroll position changed by the user: away from the top holds
    // it, back at the top follows the newest again. True when that release
    // shows the waiting rows.
    bool scrolled(bool atTop);
    // A new row came in; while held it waits (not shown yet).
    void rowArrived();
    // A click on the line: follow the newest again.
    void release();

    bool held() const { return held_; }
    std::size_t waiting() const { return waiting_; }
    // The line that counts the waiting rows; nothing while none waits.
    std::optional<Message> line() const;

private:
    bool held_ = false;
    std::size_t waiting_ = 0;
};

}  // namespace korvex::monitor
