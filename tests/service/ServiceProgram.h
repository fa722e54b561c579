#pragma once
// The stand-in service as its own program, on its own data folder, for the
// tests whose service must be able to fail on its own (a crash, its memory):
// its memory is its own, and it ends with the test program however that ends.
#include "core/ServerConfig.h"
#include "support/BuildPaths.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <map>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace hs {

class ServiceProgram {
public:
    // `options` are given to the program besides its data folder (--limit ...).
    explicit ServiceProgram(const std::string& folder, const std::vector<std::string>& options = {})
        : folder_(folder)
    {
        const std::string entries = folder + "/client.conf";
        // Under the address sanitizer freed memory waits in a quarantine, which
        // the peak would count as the service's own: the program keeps none.
        const char* sanitizerOptions = std::getenv("ASAN_OPTIONS");
        const std::string noQuarantine = "ASAN_OPTIONS=" + std::string(sanitizerOptions ? sanitizerOptions : "")
            + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
        std::vector<char*> environment;
        for (char** variable = environ; *variable; ++variable)
            if (std::string_view(*variable).rfind("ASAN_OPTIONS=", 0) != 0)
                environment.push_back(*variable);
        environment.push_back(const_cast<char*>(noQuarantine.c_str()));
        environment.push_back(nullptr);
        // The program says "ready" on its output once its entries are written:
        // that line, or its end, is what is waited for (a busy machine may take
        // long; the far backstop only guards against a program that neither
        // answers nor ends).
        int fds[2] = {-1, -1};
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        const pid_t parent = getpid();
        pid_ = fork();
        if (pid_ == 0) {
            ::dup2(fds[1], STDOUT_FILENO);
            // The service ends with this program, however it ends: an orphan would
            // hold the test's output open.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent)
                _exit(1);
            std::vector<char*> arguments{const_cast<char*>(testsupport::serviceProgram()),
                const_cast<char*>("--data"), const_cast<char*>(folder.c_str()),
                const_cast<char*>("--entries-out"), const_cast<char*>(entries.c_str()),
                const_cast<char*>("--quiet")};
            for (const auto& option : options)
                arguments.push_back(const_cast<char*>(option.c_str()));
            arguments.push_back(nullptr);
            execve(testsupport::serviceProgram(), arguments.data(), environment.data());
            _exit(127);
        }
        ::close(fds[1]);
        output_ = fds[0];
        if (!readUntilReady())
            return;
        std::ifstream in(entries);
        for (std::string line; std::getline(in, line);) {
            const size_t equals = line.find('=');
            if (line.empty() || line[0] == '#' || equals == std::string::npos)
                continue;
            ServerConfig::setEntry(ServerConfig::indexOf(line.substr(0, equals)), line.substr(equals + 1));
            entries_[line.substr(0, equals)] = line.substr(equals + 1);
            if (line.rfind("kTerminalBaseURL=", 0) == 0)
                terminalPort_ = std::atoi(line.substr(line.rfind(':') + 1).c_str());
        }
    }
    ~ServiceProgram()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        if (output_ >= 0) {
            forwardOutput(0); // what it said at its end
            ::close(output_);
        }
    }
    bool running() const { return terminalPort_ > 0; }
    pid_t pid() const { return pid_; }
    int terminalPort() const { return terminalPort_; }
    // The port of a server entry of the program ("kIMBaseURL"), 0 when it has none.
    int portOf(const std::string& entry) const
    {
        auto found = entries_.find(entry);
        if (found == entries_.end())
            return 0;
        const size_t colon = found->second.find(':', found->second.find("//") + 2);
        return colon == std::string::npos ? 0 : std::atoi(found->second.c_str() + colon + 1);
    }
    // Whether the program still runs (it has not ended, nor become a zombie).
    bool alive() const
    {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string pid, name, state;
        return pid_ > 0 && (stat >> pid >> name >> state) && state != "Z";
    }
    // The program's peak resident memory so far, in KiB.
    long peakKiB() const { return statusKiB("VmHWM:"); }
    // The program's resident memory now, in KiB.
    long residentKiB() const { return statusKiB("VmRSS:"); }

private:
    // A figure of the program's /proc status, in KiB (-1 when it cannot be read).
    long statusKiB(std::string_view name) const
    {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        for (std::string line; std::getline(status, line);)
            if (line.rfind(name, 0) == 0)
                return std::atol(line.c_str() + name.size());
        return -1;
    }

    // A far backstop for the program's line "ready".
    static constexpr int kReadyBackstopSeconds = 600;

    // Copies the program's output to this one's as it comes, until its line
    // "ready" (true) or its end or the backstop (false).
    bool readUntilReady()
    {
        std::string line;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kReadyBackstopSeconds);
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            pollfd readable{output_, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&readable, 1, int(left.count())) == 0) {
                ADD_FAILURE() << "the service program said nothing for " << kReadyBackstopSeconds << " s";
                return false;
            }
            char c = 0;
            const ssize_t got = ::read(output_, &c, 1);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
                return false; // it ended before it was ready
            std::fputc(c, stdout);
            if (c != '\n') {
                line += c;
                continue;
            }
            if (line.rfind("ready ", 0) == 0) {
                std::fflush(stdout);
                return true;
            }
            line.clear();
        }
    }

    // Copies what the program wrote since, without waiting for more than `milliseconds`.
    void forwardOutput(int milliseconds)
    {
        char buffer[4096];
        pollfd readable{output_, POLLIN, 0};
        while (::poll(&readable, 1, milliseconds) > 0) {
            const ssize_t got = ::read(output_, buffer, sizeof buffer);
            if (got <= 0)
                break;
            std::fwrite(buffer, 1, size_t(got), stdout);
        }
        std::fflush(stdout);
    }

    std::string folder_;
    int output_ = -1;
    pid_t pid_ = -1;
    int terminalPort_ = 0;
    std::map<std::string, std::string> entries_;
};

// Whether the program's peak resident memory is the service's own. Under
// ThreadSanitizer it is mostly the tool's: a shadow of every byte the program
// touches and an allocator that keeps freed memory back, which grow with the
// traffic whatever the service keeps. There the scenarios still run, for their
// races; their memory bounds are held in the other builds.
#if defined(__SANITIZE_THREAD__)
constexpr bool kPeakIsTheServices = false;
#else
constexpr bool kPeakIsTheServices = true;
#endif

// Expects the service's peak (peakKiB) to have grown by less than `boundKiB` from `before` to `after`.
inline void expectPeakGrowthBelow(long before, long after, long boundKiB)
{
    if (kPeakIsTheServices) {
        EXPECT_LT(after - before, boundKiB)
            << "the service's peak grew from " << before << " to " << after << " KiB";
    }
}

// The head of a multipart upload (boundary "b0undary") of `length` bytes in all to `path`.
inline std::string uploadHead(const std::string& path, size_t length)
{
    return "POST " + path
        + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: multipart/form-data; "
          "boundary=b0undary\r\nContent-Length: "
        + std::to_string(length) + "\r\n\r\n";
}

} // namespace hs
