/*
 * Runs the comparison commands. For a file, the chosen file is read into a second Project and
 * compared with the open one, and the result is shown in a CompareWindow placed by
 * showResultWindow. For a gateway, either a modal serial transfer window or the search dialog
 * followed by a modal Ethernet dialog does the comparison and hands each result to the caller's
 * `show` callback.
 */
#include "app/compare/compare_command.h"

#include <memory>

#include "app/compare/gateway_compare_window.h"
#include "app/compare/result_placement.h"
#include "app/ethernet/ethernet_compare_dialog.h"
#include "app/ethernet/search_dialog.h"
#include "app/qt_text.h"
#include "app/transfer/port_dialog.h"
#include "model/kvx_file.h"
#include "model/texts.h"

namespace korvex::app {

CompareWindow* runCompareWithFile(QWidget* parent, UiServices& ui, Operator& op, const Project& project,
                                  const PlcAddressing* plc) {
    const QString path = ui.openFileName(parent, qtext(texts::FileDialogFilter));
    if (path.isEmpty()) return nullptr;
    auto other = std::make_unique<Project>();
    // A read error is shown as a warning and no window is opened.
    if (const auto error = openProject(toPathBytes(path), *other, plc)) {
        op.showMessage(*error, Icon::Warning);
        return nullptr;
    }
    CompareOptions options;
    options.plc = plc;
    auto* window = new CompareWindow(parent, CompareWindow::Against::File);
    // Qt deletes the window when it closes, so the returned pointer must not be used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(qtext(texts::CompareWindowTitle) + QStringLiteral(" - ") + path);
    window->showResult(compareProjects(project, *other, options));
    showResultWindow(window);
    return window;
}

CompareWindow* showGatewayComparison(QWidget* parent, const CompareResult& result) {
    auto* window = new CompareWindow(parent, CompareWindow::Against::Gateway);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->showResult(result);
    showResultWindow(window);
    return window;
}

CommandEnd runCompareWithGateway(const SerialCommandContext& c, const std::function<void(const CompareResult&)>& show) {
    serial::prepareForTransfer(c.ports, c.source);
    GatewayCompareWindow window(c.parent, c.project, c.mapping.plc.active(), c.ui, c.opener);
    // `show` is captured by reference; this holds because the window lives only until this
    // function returns.
    QObject::connect(&window, &GatewayCompareWindow::compared, &window, [&show](const CompareResult& r) { show(r); });
    serial::ensureSettingsChosen(c.ports, [&] {
        PortDialog dialog(c.parent, c.ports, c.source, c.project.deviceKind, c.op);
        dialog.exec();
    });
    // exec runs only when openPort succeeds; the command reports Done either way.
    if (window.openPort(c.ports, [&] { return choosePortAgain(c); })) window.exec();
    return CommandEnd::Done;
}

void runCompareWithEthernetGateway(QWidget* parent, const Project& project, const PlcBlocks* plc,
                                   net::EthernetTarget& target, Operator& op,
                                   const std::function<void(const CompareResult&)>& show) {
    {
        SearchDialog search(parent, target);
        if (search.exec() != QDialog::Accepted) return;
    }
    EthernetCompareDialog window(parent, project, plc, target.targetAddress, op);
    QObject::connect(&window, &EthernetCompareDialog::compared, &window, [&show](const CompareResult& r) { show(r); });
    window.exec();
}

}  // namespace korvex::app
