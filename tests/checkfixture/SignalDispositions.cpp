// What a program the check runs starts with, and what a helper process it
// starts gets: every signal at its default action and none blocked, as from a
// shell. It prints its own ignored and blocked signals, then, ignoring SIGPIPE
// and blocking SIGUSR1 itself (as a runner might), starts a helper that prints
// its own and then writes until its reader is gone, and tells how the helper
// ended; last it writes to its standard output until that reader is gone too.
// The reports go to standard error (check-fixture's case shell-dispositions
// judges them and the program's end).
#include "platform/foundation/HelperProcess.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// The "Sig…:" lines of /proc/self/status, as "SigIgn: 0000000000001000".
void printSignals(const char* who)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) == 0 || line.rfind("SigBlk:", 0) == 0)
            std::fprintf(stderr, "%s %s\n", who, line.c_str());
    }
}

} // namespace

int main()
{
    printSignals("program");
    struct sigaction started {};
    sigset_t startedMask;
    struct sigaction ignored {};
    ignored.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignored, &started);
    sigset_t blocked;
    ::sigemptyset(&blocked);
    ::sigaddset(&blocked, SIGUSR1);
    ::sigprocmask(SIG_BLOCK, &blocked, &startedMask);
    int pid = -1;
    int socket = -1;
    const char* helper = "grep -E '^Sig(Ign|Blk):' /proc/self/status; exec yes";
    if (!platform::HelperProcess::spawn({"/bin/sh", "-c", helper}, 64 << 20, pid, socket)) {
        std::fprintf(stderr, "the helper could not be started: %s\n", std::strerror(errno));
        return 2;
    }
    FILE* from = ::fdopen(socket, "r");
    char line[256];
    for (int lines = 0; lines < 2 && std::fgets(line, sizeof line, from); ++lines)
        std::fprintf(stderr, "helper %s", line);
    std::fclose(from);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFSIGNALED(status))
        std::fprintf(stderr, "the helper ended by signal %d\n", WTERMSIG(status));
    else
        std::fprintf(stderr, "the helper exited with status %d\n", WEXITSTATUS(status));
    std::fflush(stderr);
    // Back to what the program started with; then a person's `program | head -c1`.
    ::sigaction(SIGPIPE, &started, nullptr);
    ::sigprocmask(SIG_SETMASK, &startedMask, nullptr);
    for (;;) {
        if (::write(STDOUT_FILENO, "y\n", 2) < 0) {
            std::fprintf(stderr, "the program's write failed: %s\n", std::strerror(errno));
            return 1;
        }
    }
}
