// korvex-gatewaysim: a stand-in for a gateway on its serial configuration port.
#include <csignal>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "gateway_engine.h"
#include "line_server.h"
#include "model/kvx_file.h"
#include "model/version.h"
#include "serial_monitor_device.h"
#include "net_server.h"
#include "simulator_options.h"
#include "start_configuration.h"

namespace {

// Set only by requestStop and read by the run loops of both servers, which end when it becomes
// nonzero.
volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int) { stopRequested = 1; }

// Reads the whole file in binary mode; false only when the file cannot be opened, and *text is
// left untouched then.
bool readFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace korvex::gatewaysim;
    std::string error;
    // argv[0] is skipped, since the options parser takes only the arguments after the program
    // name.
    const auto options = parseSimulatorOptions(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!options) {
        std::cerr << "korvex-gatewaysim: " << error << '\n' << kSimulatorUsage;
        // Bad arguments exit with 2 and the usage text, while failures after parsing exit with 1.
        return 2;
    }
    if (options->help) {
        std::cout << kSimulatorUsage;
        return 0;
    }
    if (options->version) {
        std::cout << "korvex-gatewaysim " << korvex::kVersion << '\n';
        return 0;
    }

    GatewayEngine engine(options->device);
    // Faults are set before any frames or project file are loaded into the engine.
    for (const auto& [command, fault] : options->faults) engine.setFault(command, fault);
    if (!options->framesFile.empty()) {
        std::string text;
        if (!readFile(options->framesFile, &text)) {
            std::cerr << "korvex-gatewaysim: cannot read " << options->framesFile << '\n';
            return 1;
        }
        const auto frames = parseFrameLines(text, &error);
        // `error` holds the reason from whichever step failed: parsing the frame lines or loading
        // them.
        if (!frames || !engine.loadConfiguration(*frames, &error)) {
            std::cerr << "korvex-gatewaysim: " << options->framesFile << ": " << error << '\n';
            return 1;
        }
    }
    // A non-empty --net address selects the network side; the serial engine then never loads the
    // .kvx file.
    const bool net = !options->netAddress.empty();
    // On the serial side the .kvx file is loaded after the frames file, so both can apply to the
    // same engine.
    if (!net && !options->configFile.empty() && !loadProjectFile(engine, options->configFile, &error)) {
        std::cerr << "korvex-gatewaysim: " << options->configFile << ": " << error << '\n';
        return 1;
    }

    // Both stop signals only set the flag; SIGPIPE is ignored so a write to a peer that has gone
    // fails with an error instead of ending the process.
    std::signal(SIGTERM, requestStop);
    std::signal(SIGINT, requestStop);
    std::signal(SIGPIPE, SIG_IGN);

    // In network mode the .kvx file is opened as a project and loaded into the network engine
    // instead.
    if (net) {
        NetGatewayEngine netEngine(options->net);
        if (!options->configFile.empty()) {
            auto project = std::make_unique<korvex::Project>();
            if (const auto message = korvex::openProject(options->configFile, *project)) {
                std::cerr << "korvex-gatewaysim: " << options->configFile << ": " << message->text() << '\n';
                return 1;
            }
            netEngine.loadProject(*project);
        }
        NetServer netServer(netEngine, options->verbose);
        if (!netServer.open(options->netAddress, &error)) {
            std::cerr << "korvex-gatewaysim: " << error << '\n';
            return 1;
        }
        // The address is printed and flushed once the sockets are bound, so a caller reading
        // stdout knows the server is ready.
        std::cout << options->netAddress << std::endl;
        return netServer.run(stopRequested, options->quitAfterIdleSeconds);
    }

    // With --monitor the line carries the monitor stream of the configured commands.
    SerialMonitorDevice monitor(commandsOfGateway(engine.memory(), options->device.deviceType),
                                options->device.reportRate);
    // The monitor is built from the engine's memory after all configuration is loaded; the line
    // serves either the monitor stream or the configuration engine, never both.
    LineServer server(options->serialMonitor ? static_cast<LineDevice&>(monitor) : engine, options->paceBaud,
                      options->verbose);
    std::string path;
    // Without --device a new pseudo-terminal is made; a real device runs at the pacing rate, or
    // 19200 baud when unpaced.
    const bool opened = options->devicePath.empty()
                            ? server.openPseudoTerminal(&path, &error)
                            : server.openDevice(options->devicePath, options->paceBaud > 0 ? options->paceBaud : 19200, &error);
    if (!opened) {
        std::cerr << "korvex-gatewaysim: " << error << '\n';
        return 1;
    }
    // openDevice does not fill `path`, so the device's own path is printed.
    if (!options->devicePath.empty()) path = options->devicePath;
    std::cout << path << std::endl;
    return server.run(stopRequested, options->quitAfterIdleSeconds);
}
