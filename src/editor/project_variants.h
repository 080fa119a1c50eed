#pragma once
// The gateway variants a new project can be made for, each described by what
// a new project of that kind holds: its fieldbus side (from its tree roots and
// protocol type), how many subnets it uses, and what sets it apart from its
// siblings (subnet 1's starting protocol, the commands' Data Filter).
#include <cstdint>
#include <string>
#include <vector>

namespace korvex {

// The kind a new project has unless the user picks another.
inline constexpr std::int32_t kDefaultProjectKind = 3;
inline constexpr std::int32_t kProjectKindCount = 7;

struct ProjectVariant {
    std::int32_t kind = 0;
    std::string text;  // "Kind 3: PROFIBUS DP, 1 subnet, commands with Data Filter"
};

// The seven kinds in kind order.
std::vector<ProjectVariant> projectVariants();
// The description of one kind; empty for a value out of range.
std::string projectVariantText(std::int32_t kind);
// A remembered or typed kind when it names a variant, else the default kind.
std::int32_t projectKindOrDefault(std::int64_t kind);

}  // namespace korvex
