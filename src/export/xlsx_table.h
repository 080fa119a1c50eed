#pragma once
// A command list read from a workbook: the worksheet named "Commands", else the
// first one, as rows of cells (row 1 the headings).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "export/command_list.h"

namespace korvex {

std::optional<Message> readWorkbookTable(std::vector<std::uint8_t> bytes, const std::string& name, Table& out);

}  // namespace korvex
