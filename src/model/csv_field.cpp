/*
 * Writes a field unchanged unless it needs CSV quoting; quoted fields double each quote, so a"b
 * becomes "a""b".
 */
#include "model/csv_field.h"

namespace korvex {

namespace {
bool isEdgeBlank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::string csvField(std::string_view text) {
    // Only space and tab count as edge blanks here.
    const bool quote = text.find_first_of(",;\"\r\n") != std::string_view::npos ||
                       (!text.empty() && (isEdgeBlank(text.front()) || isEdgeBlank(text.back())));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

}  // namespace korvex
