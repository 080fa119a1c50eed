#pragma once
// Every row of a debug monitor session, kept on disk as it arrives: the window
// shows only its latest rows, yet "Save" writes the whole session. The rows go
// to a temporary file in the system's temporary folder, which has no name from
// the moment it is made (it vanishes with the store, or with the process).
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "model/texts/text.h"

namespace korvex::monitor {

class DebugRowStore {
public:
    DebugRowStore() = default;
    DebugRowStore(const DebugRowStore&) = delete;
    DebugRowStore& operator=(const DebugRowStore&) = delete;
    ~DebugRowStore();

    // Makes the empty file; the program's file message when that fails.
    std::optional<Message> open();
    bool isOpen() const { return file_ != nullptr; }

    // Adds one line (its line end included). False once a write has failed:
    // the store is then lost and failure() says why.
    bool append(std::string_view line);
    // Forgets every line.
    void clear();
    std::uint64_t lines() const { return lines_; }
    // Why the store was lost (a write or a read failed), if it was.
    const std::optional<Message>& failure() const { return failure_; }

    // Hands the lines to `sink` newest first, each with its line end; stops
    // when `sink` returns false. False when the file could not be read back.
    bool forEachNewestFirst(const std::function<bool(std::string_view line)>& sink);

private:
    void lose(int errnoValue);

    std::FILE* file_ = nullptr;
    std::string folder_;
    std::uint64_t size_ = 0;
    std::uint64_t lines_ = 0;
    std::optional<Message> failure_;
};

}  // namespace korvex::monitor
