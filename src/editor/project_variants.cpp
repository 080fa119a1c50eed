/*
 * Describes each project kind by building a throwaway default project of that kind and reading it:
 * the first tree root and protocol type give the fieldbus side, then the subnet count, the first
 * subnet's mode when it is not master, and whether the commands use the Data Filter.
 * projectVariants lists every kind from 0 up to kProjectKindCount, and projectKindOrDefault turns
 * a stored value into a kind.
 */
#include "editor/project_variants.h"

#include "editor/session_helpers.h"
#include "editor/tree_model.h"
#include "model/project.h"
#include "model/texts.h"

namespace korvex {

namespace {

namespace T = texts;

// The fieldbus side as the first tree root of a new project shows it.
std::string fieldbusName(const Project& p) {
    const Tree roots = makeRoots(p.deviceKind);
    // No roots, or a subnet root first, means the kind has no fieldbus side.
    if (roots.empty() || roots.front().text == T::RootSubnet.text) return T::VariantNoFieldbus.str();
    if (p.fieldbus.protocolType == T::ProtocolProfibus.text) return T::VariantProfibusDp.str();
    return p.fieldbus.protocolType;
}

}  // namespace

std::string projectVariantText(std::int32_t kind) {
    // The range check comes before resetToDefaults, so an invalid kind builds no project.
    if (kind < 0 || kind >= kProjectKindCount) return {};
    Project p;
    resetToDefaults(p, kind);
    const int subnets = subnetsUsed(kind);
    std::string text = subnets == 1 ? formatText(T::VariantOneSubnet.text, {fieldbusName(p)})
                                    : formatText(T::VariantSubnets.text, {fieldbusName(p), std::to_string(subnets)});
    if (!editor::isMaster(p.subnet(0)))
        text = formatText(T::VariantFirstSubnetMode.text, {text, p.subnet(0).protocolMode});
    if (usesDataFilter(p)) text = formatText(T::VariantCommandField.text, {text, T::LabelDataFilter.str()});
    return formatText(T::VariantEntry.text, {std::to_string(kind), text});
}

std::vector<ProjectVariant> projectVariants() {
    std::vector<ProjectVariant> out;
    for (std::int32_t kind = 0; kind < kProjectKindCount; ++kind) out.push_back({kind, projectVariantText(kind)});
    return out;
}

std::int32_t projectKindOrDefault(std::int64_t kind) {
    // The range is checked on the 64-bit value before narrowing, so 4294967299 gives
    // kDefaultProjectKind instead of wrapping to 3.
    return kind >= 0 && kind < kProjectKindCount ? static_cast<std::int32_t>(kind) : kDefaultProjectKind;
}

}  // namespace korvex
