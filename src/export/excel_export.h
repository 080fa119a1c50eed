#pragma once
// The Excel export: the project's cells (export_plan.h) written into a copy of
// the matching template workbook (xlsx_workbook.h), saved under the chosen name.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/export_plan.h"
#include "model/data_paths.h"
#include "model/project.h"
#include "model/texts/text.h"

namespace korvex {

// The folders the templates are looked up in, in order: the program's folder,
// its "templates" subfolder, and the "templates" folder of the data folder
// (model/data_paths.h: /usr/share/korvex when installed, the build's
// share/korvex when run from the build folder).
std::vector<std::string> templateSearchDirectories(const std::string& executableDir);

// The template file for `name`: the first folder holding a file of exactly that
// name or that name followed by ".xlsx".
std::optional<Message> findTemplate(std::string_view name, const std::vector<std::string>& directories,
                                     std::string& path);

// Fills the template named by the plan and returns the new workbook's bytes.
std::optional<Message> buildWorkbook(const ExportPlan& plan, const std::vector<std::string>& templateDirectories,
                                     std::vector<std::uint8_t>& bytes);

// The whole export to outPath (written to a temporary file and renamed over
// outPath; on failure outPath is as before).
std::optional<Message> exportProjectToExcel(const Project& project, bool plcAddressMode,
                                            const std::vector<std::string>& templateDirectories,
                                            const std::string& outPath);

}  // namespace korvex
