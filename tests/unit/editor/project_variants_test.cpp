// The gateway variants offered for a new project: one entry per kind, each
// telling its fieldbus side and subnet count from what a new project holds.
#include <gtest/gtest.h>

#include "editor/project_variants.h"
#include "model/project.h"

namespace korvex {
namespace {

TEST(ProjectVariants, OneEntryPerKindDescribingItsNewProject) {
    const std::vector<std::string> expected = {
        "Kind 0: DeviceNet, 1 subnet",
        "Kind 1: PROFIBUS DP, 1 subnet",
        "Kind 2: Modbus only, 4 subnets",
        "Kind 3: PROFIBUS DP, 1 subnet, commands with Data Filter",
        "Kind 4: EtherNet/IP, 2 subnets",
        "Kind 5: PROFIBUS DP, 1 subnet, subnet 1 as Modbus Slave",
        "Kind 6: PROFIBUS DP, 1 subnet, subnet 1 as User Config",
    };
    const auto variants = projectVariants();
    ASSERT_EQ(variants.size(), expected.size());
    for (size_t i = 0; i < variants.size(); ++i) {
        EXPECT_EQ(variants[i].kind, static_cast<std::int32_t>(i));
        EXPECT_EQ(variants[i].text, expected[i]);
    }
}

TEST(ProjectVariants, KindsOutOfRangeFallBackToTheDefault) {
    struct Case {
        std::int64_t stored;
        std::int32_t kind;
    };
    const Case cases[] = {{0, 0}, {4, 4}, {6, 6}, {3, 3}, {-1, 3}, {7, 3}, {1LL << 40, 3}};
    for (const auto& c : cases) EXPECT_EQ(projectKindOrDefault(c.stored), c.kind) << c.stored;
    EXPECT_EQ(kDefaultProjectKind, 3);
    EXPECT_TRUE(projectVariantText(-1).empty());
    EXPECT_TRUE(projectVariantText(7).empty());
}

}  // namespace
}  // namespace korvex
