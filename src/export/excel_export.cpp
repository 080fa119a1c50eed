/*
 * Finds a template workbook in a list of folders, fills it with the cells an ExportPlan lists, and
 * writes the result. exportProjectToExcel runs the steps in order. planExport builds the plan.
 * buildWorkbook then finds the template by the plan's name, opens it, resolves every sheet, sets
 * top alignment and writes each cell's text converted from Windows-1252 to UTF-8. The bytes go to
 * the output path only as the last step, so a failure in planning or building never touches that
 * file.
 */
#include "export/excel_export.h"

#include <sys/stat.h>

#include "export/xlsx_workbook.h"
#include "model/data_paths.h"
#include "model/encoding.h"
#include "model/file_io.h"
#include "model/texts.h"

namespace korvex {
namespace {

bool isRegularFile(const std::string& path) {
    struct stat st {};
    // stat follows symbolic links, so a link to a regular file counts, while folders and missing
    // paths don't.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string joinPath(const std::string& dir, std::string_view name) {
    if (dir.empty()) return std::string(name);
    // A slash is added only when dir lacks one. An empty dir leaves the name relative to the
    // working folder.
    return dir.back() == '/' ? dir + std::string(name) : dir + "/" + std::string(name);
}

}  // namespace

std::vector<std::string> templateSearchDirectories(const std::string& executableDir) {
    std::vector<std::string> dirs;
    // An empty executableDir gives no folders, and findTemplate then reports "." as where it
    // looked.
    if (!executableDir.empty()) {
        dirs.push_back(executableDir);
        dirs.push_back(joinPath(executableDir, "templates"));
        const std::string data = dataDirectory(executableDir);
        if (!data.empty()) dirs.push_back(joinPath(data, "templates"));
    }
    return dirs;
}

std::optional<Message> findTemplate(std::string_view name, const std::vector<std::string>& directories,
                                     std::string& path) {
    for (const auto& dir : directories) {
        // Folders are tried in list order, and within each folder the exact name is tried before
        // name + ".xlsx".
        for (const std::string& candidate : {joinPath(dir, name), joinPath(dir, name) + ".xlsx"}) {
            if (isRegularFile(candidate)) {
                path = candidate;
                return std::nullopt;
            }
        }
    }
    std::string where;
    for (const auto& dir : directories) where += (where.empty() ? "" : ", ") + dir;
    // The message lists the searched folders joined by ", ".
    return Message{texts::ExportTemplateNotFound, {std::string(name), where.empty() ? std::string(".") : where}};
}

std::optional<Message> buildWorkbook(const ExportPlan& plan, const std::vector<std::string>& templateDirectories,
                                     std::vector<std::uint8_t>& bytes) {
    std::string templatePath;
    if (auto err = findTemplate(plan.templateName, templateDirectories, templatePath)) return err;
    XlsxWorkbook book;
    if (auto err = book.open(templatePath)) return err;
    std::vector<int> handles;
    for (const auto& sheet : plan.sheets) {
        // Every sheet handle is looked up before any change, so a template lacking a sheet fails
        // before any cell is written.
        int handle = -1;
        if (auto err = book.findSheet(sheet.name, handle)) return err;
        handles.push_back(handle);
    }
    // handles[i] belongs to plan.sheets[i]. Alignment is set on every sheet before any cell text
    // is written.
    for (size_t i = 0; i < plan.sheets.size(); ++i)
        if (auto err = book.setVerticalAlignmentTop(handles[i])) return err;
    for (size_t i = 0; i < plan.sheets.size(); ++i)
        for (const auto& cell : plan.sheets[i].cells)
            if (auto err = book.setCellText(handles[i], cell.row, cell.column, windows1252ToUtf8(cell.text))) return err;
    return book.saveToBytes(bytes);
}

std::optional<Message> exportProjectToExcel(const Project& project, bool plcAddressMode,
                                            const std::vector<std::string>& templateDirectories,
                                            const std::string& outPath) {
    ExportPlan plan;
    if (auto err = planExport(project, plcAddressMode, plan)) return err;
    std::vector<std::uint8_t> bytes;
    if (auto err = buildWorkbook(plan, templateDirectories, bytes)) return err;
    return writeFileAtomically(outPath, bytes);
}

}  // namespace korvex
