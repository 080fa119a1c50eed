// Where the programs find their data files (templates, logo) and whether an
// installation brought its own desktop entry: an installed layout, build trees
// at the depths the build puts programs, a user's logo beside the program, and
// layouts that hold nothing to find.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "model/data_paths.h"

namespace korvex {
namespace {

namespace fs = std::filesystem;

struct LayoutCase {
    const char* name;
    std::vector<std::string> folders;  // created below the scratch root
    std::vector<std::string> files;    // created (with their folders)
    std::string program;               // the program's folder
    std::string data;                  // expected dataDirectory, "" for none
    std::string logo;                  // expected findDataFile of the logo, "" for none
    std::string desktopEntry;          // expected installedDesktopEntry, "" for none
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

const LayoutCase kLayouts[] = {
    {"Installed",
     {"usr/bin", "usr/share/korvex/templates"},
     {"usr/share/korvex/VarnelCompany.png", "usr/share/applications/korvex.desktop"},
     "usr/bin", "usr/share/korvex", "usr/share/korvex/VarnelCompany.png", "usr/share/applications/korvex.desktop"},
    {"InstalledWithoutDesktopEntry",
     {"opt/k/bin", "opt/k/share/korvex/templates"},
     {},
     "opt/k/bin", "opt/k/share/korvex", "", ""},
    {"BuildTreeWindow",
     {"build/src/app", "build/share/korvex/templates", "build/src/share"},
     {"build/share/korvex/VarnelCompany.png"},
     "build/src/app", "build/share/korvex", "build/share/korvex/VarnelCompany.png", ""},
    {"BuildTreeUnitTest",
     {"build/tests/unit/export", "build/share/korvex/templates"},
     {},
     "build/tests/unit/export", "build/share/korvex", "", ""},
    {"LogoBesideTheProgramWins",
     {"usr/bin", "usr/share/korvex"},
     {"usr/bin/VarnelCompany.png", "usr/share/korvex/VarnelCompany.png"},
     "usr/bin", "usr/share/korvex", "usr/bin/VarnelCompany.png", ""},
    {"NearestFolderWins",
     {"build/stage/usr/bin", "build/stage/usr/share/korvex", "build/share/korvex"},
     {},
     "build/stage/usr/bin", "build/stage/usr/share/korvex", "", ""},
    {"FileInPlaceOfTheFolders",
     {"usr/bin"},
     {"usr/share/korvex", "usr/bin/VarnelCompany.png/x", "usr/share/applications/korvex.desktop/x"},
     "usr/bin", "", "", ""},
    {"TooFarAbove",
     {"build/a/b/c/d", "build/share/korvex"},
     {"build/share/korvex/VarnelCompany.png"},
     "build/a/b/c/d", "", "", ""},
    {"Nothing", {"home/user/bin"}, {}, "home/user/bin", "", "", ""},
};

class DataPaths : public ::testing::TestWithParam<LayoutCase> {
protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "korvex-data-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        root_ = fs::canonical(tmpl);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    std::string at(const std::string& relative) const {
        return relative.empty() ? std::string{} : (root_ / relative).string();
    }
    fs::path root_;
};

TEST_P(DataPaths, FindsWhatTheLayoutHolds) {
    const LayoutCase& c = GetParam();
    for (const auto& folder : c.folders) fs::create_directories(root_ / folder);
    for (const auto& file : c.files) {
        fs::create_directories((root_ / file).parent_path());
        std::ofstream(root_ / file) << "x";
    }
    const std::string program = at(c.program);
    EXPECT_EQ(dataDirectory(program), at(c.data));
    EXPECT_EQ(findDataFile(program, "VarnelCompany.png"), at(c.logo));
    EXPECT_EQ(installedDesktopEntry(program), at(c.desktopEntry));
    // A folder name ending in a slash is the same folder.
    EXPECT_EQ(dataDirectory(program + "/"), at(c.data));
}

INSTANTIATE_TEST_SUITE_P(Layouts, DataPaths, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DataPathsOfThisProgram, AnUnknownFolderFindsNothing) {
    EXPECT_EQ(dataDirectory(""), "");
    EXPECT_EQ(findDataFile("", "VarnelCompany.png"), "");
    EXPECT_EQ(installedDesktopEntry(""), "");
    EXPECT_FALSE(executableDirectory().empty());
}

}  // namespace
}  // namespace korvex
