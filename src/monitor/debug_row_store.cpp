/*
 * Keeps debug rows in a temporary file through C stdio; open makes the file with mkstemp and
 * unlinks it at once. append writes each line and counts its bytes in size_ and its lines in
 * lines_. clear truncates the file, and forEachNewestFirst reads it back from size_ towards the
 * start. Any failed write, flush, truncate, seek or read goes through lose, which keeps the first
 * reason and closes the stream. After that append and forEachNewestFirst return false until open
 * is called again.
 */
#include "monitor/debug_row_store.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include <stdlib.h>
#include <sys/types.h>
#include <unistd.h>

#include "model/file_io.h"

namespace korvex::monitor {

namespace {
// Bytes read back at a time when the rows are saved.
constexpr std::size_t kReadBlock = 64 * 1024;
}  // namespace

DebugRowStore::~DebugRowStore() {
    if (file_) std::fclose(file_);
}

std::optional<Message> DebugRowStore::open() {
    // Opening a store that is already open only empties it.
    if (file_) {
        clear();
        return std::nullopt;
    }
    std::error_code ec;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
    // When the system gives no temporary folder, /tmp is used.
    folder_ = ec ? std::string("/tmp") : folder.string();
    std::string name = (std::filesystem::path(folder_) / "korvex-debug-XXXXXX").string();
    // mkstemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated copy
    // of the name.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    const int fd = ::mkstemp(buffer.data());
    if (fd < 0) return fileErrorMessage(errno, folder_, FileAction::Save);
    // Nameless from now on: nothing is left behind however the program ends.
    ::unlink(buffer.data());
    // "w+b" lets the same stream write rows and read them back for saving; the stream owns fd from
    // here on.
    file_ = ::fdopen(fd, "w+b");
    if (!file_) {
        // fdopen failed, so the descriptor is still open and must be closed here; errno is kept
        // first because close may change it.
        const int e = errno;
        ::close(fd);
        return fileErrorMessage(e, folder_, FileAction::Save);
    }
    // A reopened store starts from zero and forgets any earlier loss.
    size_ = 0;
    lines_ = 0;
    failure_.reset();
    return std::nullopt;
}

void DebugRowStore::lose(int errnoValue) {
    // Only the first failure is kept, so later errors do not replace the reason.
    if (!failure_) failure_ = fileErrorMessage(errnoValue, folder_, FileAction::Save);
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool DebugRowStore::append(std::string_view line) {
    if (!file_) return false;
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) {
        lose(errno);
        return false;
    }
    size_ += line.size();
    ++lines_;
    return true;
}

void DebugRowStore::clear() {
    if (!file_) return;
    // Buffered bytes are flushed before truncating, or they would be written after the cut. The
    // seek back to 0 makes the next append start the file again.
    if (std::fflush(file_) != 0 || ::ftruncate(::fileno(file_), 0) != 0 || std::fseek(file_, 0, SEEK_SET) != 0) {
        lose(errno);
        return;
    }
    size_ = 0;
    lines_ = 0;
}

bool DebugRowStore::forEachNewestFirst(const std::function<bool(std::string_view line)>& sink) {
    if (!file_) return false;
    // Lines still in the stdio buffer must reach the file before it is read back.
    if (std::fflush(file_) != 0) {
        lose(errno);
        return false;
    }
    // Blocks are read from the end; a line cut by a block's start waits in
    // `carry` until the block before completes it.
    std::string carry;
    std::vector<char> block(kReadBlock);
    std::uint64_t pos = size_;
    bool more = true;
    while (pos > 0 && more) {
        // Example: size_ 153600 reads 65536 bytes at offset 88064, then 65536 at 22528, then the
        // first 22528.
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(pos, kReadBlock));
        pos -= n;
        if (::fseeko(file_, static_cast<off_t>(pos), SEEK_SET) != 0 || std::fread(block.data(), 1, n, file_) != n) {
            // A short read may leave errno at 0, so EIO is used instead.
            lose(errno ? errno : EIO);
            return false;
        }
        std::string text(block.data(), n);
        text += carry;
        std::size_t end = text.size();
        while (more && end > 0) {
            // The line ending at `end` starts after the previous line end.
            const std::size_t cut = end >= 2 ? text.rfind('\n', end - 2) : std::string::npos;
            if (cut == std::string::npos) break;
            more = sink(std::string_view(text).substr(cut + 1, end - cut - 1));
            end = cut + 1;
        }
        // `carry` now holds the oldest, possibly incomplete line of what has been read so far.
        carry = text.substr(0, end);
    }
    // What remains is the file's first line, handed over last; its return is not needed since
    // nothing follows.
    if (more && !carry.empty()) sink(carry);
    // Returns to the end so later appends land after the kept lines; a stdio stream needs a
    // positioning call between reading and writing anyway.
    if (std::fseek(file_, 0, SEEK_END) != 0) {
        lose(errno);
        return false;
    }
    return true;
}

}  // namespace korvex::monitor
