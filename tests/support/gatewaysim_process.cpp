/*
 * Runs the simulator as a child through fork and execv with its standard output on a pipe, reads
 * the first line from that pipe against a deadline, and ends the child in stop() with SIGTERM,
 * then SIGKILL if it lingers. stop() sets pid_ to -1 before signalling, so a stop() from the test
 * followed by the destructor signals and reaps the child only once.
 */
#include "gatewaysim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace korvex::testing {

GatewaySimProcess::GatewaySimProcess(const std::string& program, std::vector<std::string> args, int firstLineMs) {
    // The pointers point into `program` and into the by-value `args`, both alive until execv
    // copies them.
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int out[2];
    // O_CLOEXEC keeps the pipe out of other programs; dup2 gives the copy on standard output no
    // such flag, so it survives execv.
    if (pipe2(out, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
        dup2(out[1], STDOUT_FILENO);
        ::close(out[0]);
        ::close(out[1]);
        execv(program.c_str(), argv.data());
        // Reached only when execv failed; _exit skips the parent's atexit handlers and buffered
        // output in the child.
        _exit(127);
    }
    ::close(out[1]);
    if (pid_ < 0) {
        ::close(out[0]);
        return;
    }
    // The pipe stays open while the simulator runs, so a later line it prints
    // never meets a closed reader.
    stdout_ = out[0];
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(firstLineMs);
    char c = 0;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd p{stdout_, POLLIN, 0};
        // Each poll waits only for the time left, so a silent or dead child ends the loop at the
        // deadline with whatever part of the line had come.
        if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) != 1) break;
        if (::read(stdout_, &c, 1) != 1 || c == '\n') break;
        firstLine_ += c;
    }
}

GatewaySimProcess::~GatewaySimProcess() {
    stop();
    if (stdout_ >= 0) ::close(stdout_);
}

int GatewaySimProcess::stop(int patienceMs) {
    if (pid_ <= 0) return -1;
    const pid_t pid = pid_;
    pid_ = -1;
    kill(pid, SIGTERM);
    int status = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(patienceMs);
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // Still running at the deadline: SIGKILL, then a blocking waitpid reaps it so no zombie is
    // left.
    if (done == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, &status, 0);
        return -1;
    }
    if (done < 0) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace korvex::testing
