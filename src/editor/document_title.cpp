/*
 * Turns a path into the name the window shows: the text after the last slash, or the untitled text
 * when that is empty. The window title uses the name with its modified mark escaped, and the save
 * message uses it as it is.
 */
#include "editor/document_title.h"

#include "model/texts.h"

namespace korvex {

namespace {

// The window reads "[*]" as its modified mark and "[*][*]" as the text "[*]".
std::string escapeModifiedMark(std::string text) {
    constexpr std::string_view kMark = "[*]";
    // Each search restarts past both the inserted copy and the original. For "a[*]", the copy goes
    // in at 1, giving "a[*][*]", and the search resumes at 7, which is the end.
    for (std::size_t at = text.find(kMark); at != std::string::npos; at = text.find(kMark, at + 2 * kMark.size()))
        text.insert(at, kMark);
    return text;
}

}  // namespace

std::string documentName(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // A path that ends in a slash also leaves an empty name, so it shows as untitled.
    return name.empty() ? texts::DocumentUntitled.str() : std::string(name);
}

std::string documentWindowTitle(std::string_view path) {
    return formatText(texts::DocumentWindowTitle.text,
                      {escapeModifiedMark(documentName(path)), texts::AppShortName.str()});
}

Message documentSavedMessage(std::string_view path) { return Message{texts::DocumentSaved, {documentName(path)}}; }

}  // namespace korvex
