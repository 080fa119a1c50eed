#pragma once
// korvex-gatewaysim as a child process for the integration tests and the
// benchmarks: started with its arguments, its first line (the pseudo-terminal
// path, or the address with --net) read, and stopped at the end.
#include <sys/types.h>

#include <string>
#include <vector>

namespace korvex::testing {

class GatewaySimProcess {
public:
    // Starts `program` with `args` and waits up to `firstLineMs` for the first
    // line it prints; firstLine() is empty when none came.
    GatewaySimProcess(const std::string& program, std::vector<std::string> args, int firstLineMs = 5000);
    // Stops the simulator unless stop() already did.
    ~GatewaySimProcess();
    GatewaySimProcess(const GatewaySimProcess&) = delete;
    GatewaySimProcess& operator=(const GatewaySimProcess&) = delete;

    // The terminal path or the address it printed first.
    const std::string& firstLine() const { return firstLine_; }
    // Asks the simulator to end (SIGTERM), kills it when it has not ended
    // within `patienceMs`, and returns its exit status (-1 when it did not exit
    // normally or was not running).
    int stop(int patienceMs = 5000);

private:
    pid_t pid_ = -1;
    int stdout_ = -1;
    std::string firstLine_;
};

}  // namespace korvex::testing
