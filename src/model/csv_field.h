#pragma once
// One field of a CSV line as the files Korvex writes need it (command lists,
// monitor logs, trend data): quoted when it holds a comma, a semicolon, a quote
// or a line break, or starts or ends with a blank, its quotes doubled.
#include <string>
#include <string_view>

namespace korvex {

std::string csvField(std::string_view text);

}  // namespace korvex
