// How the window names the open document: title bar and the status line after a save.
#include <gtest/gtest.h>

#include "editor/document_title.h"
#include "model/texts.h"

namespace korvex {
namespace {

struct TitleCase {
    const char* name;
    const char* path;
    const char* title;
    const char* saved;
};

void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }

class DocumentTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(DocumentTitleTest, TitleAndSavedLine) {
    const TitleCase& c = GetParam();
    EXPECT_EQ(documentWindowTitle(c.path), c.title);
    const Message saved = documentSavedMessage(c.path);
    EXPECT_EQ(saved.id, texts::DocumentSaved);
    EXPECT_EQ(saved.text(), c.saved);
}

INSTANTIATE_TEST_SUITE_P(
    Document, DocumentTitleTest,
    ::testing::Values(
        TitleCase{"saved_file", "/home/ada/plant.kvx", "plant.kvx[*] - Korvex", "Saved plant.kvx"},
        TitleCase{"never_saved", "", "Untitled[*] - Korvex", "Saved Untitled"},
        TitleCase{"relative_path", "plant.kvx", "plant.kvx[*] - Korvex", "Saved plant.kvx"},
        TitleCase{"blanks_and_dots_in_folders", "/srv/line 2/v1.0/pump station.kvx",
                  "pump station.kvx[*] - Korvex", "Saved pump station.kvx"},
        TitleCase{"utf8_name", "/tmp/K\xC3\xBChlung.kvx", "K\xC3\xBChlung.kvx[*] - Korvex", "Saved K\xC3\xBChlung.kvx"},
        // The window's mark is "[*]": one in the name is doubled to be shown as typed.
        TitleCase{"mark_in_the_name", "/tmp/a[*]b[*].kvx", "a[*][*]b[*][*].kvx[*] - Korvex", "Saved a[*]b[*].kvx"},
        TitleCase{"percent_in_the_name", "/tmp/%1 %2.kvx", "%1 %2.kvx[*] - Korvex", "Saved %1 %2.kvx"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvex
