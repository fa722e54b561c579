#pragma once
// A helper program the program starts to do work a hostile input could make
// endless or huge inside a library it cannot count in (drawing a downloaded
// document, say), under limits the kernel keeps: the helper sets them on
// itself once it has set itself up (limitProcessorTime, limitMemoryGrowth),
// and the program ends it at once when nobody waits for its work any more.
//
// The helper holds nothing of the program's: its standard input and output
// are its end of a socket pair, its error output stays the program's, and it
// has no other descriptor. A thread of the program's reads its answer
// (readLine, readExactly) and reaps it (reap), which tells what it took and
// how it ended; kill() may come from any thread before or while it is reaped.
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class HelperProcess {
public:
    // A build under the address sanitizer or ThreadSanitizer: about ten times
    // slower, and its shadow memory takes terabytes of address space, so no
    // address-space limit fits it (the address sanitizer's resident-memory
    // limit stands instead; under ThreadSanitizer time alone bounds a helper).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    static constexpr bool kInstrumented = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
    static constexpr bool kInstrumented = true;
#else
    static constexpr bool kInstrumented = false;
#endif
#else
    static constexpr bool kInstrumented = false;
#endif
    // How many times slower than the plain build this build runs a helper's
    // work. ThreadSanitizer's needs more than the address sanitizer's ten: at
    // ten, a web page cut at its item bound went over its limit on two busy cores.
#if defined(__SANITIZE_THREAD__)
    static constexpr double kSlowdown = 20;
#else
    static constexpr double kSlowdown = kInstrumented ? 10 : 1;
#endif

    // How a helper ended, as the kernel counted it over its life.
    struct Ended {
        int signal = 0; // what ended it (SIGKILL: the program; SIGPROF: its processor time)
        int exitStatus = -1; // else how it exited
        double seconds = 0; // processor time, user and system
        long long peakBytes = 0; // resident memory at its most
    };

    // Starts `arguments[0]` with the rest as its arguments; nullptr when it
    // cannot be started. `memoryBudget` sets an instrumented build's
    // resident-memory limit (the helper sets its own address-space limit).
    static std::unique_ptr<HelperProcess> start(const std::vector<std::string>& arguments, long long memoryBudget);
    // The same for an owner that keeps the process and its end of the socket
    // pair itself (the web view's renderer outlives each page): false when it
    // cannot be started.
    static bool spawn(const std::vector<std::string>& arguments, long long memoryBudget, int& pid, int& socket);
    // Ends and reaps a helper that was not reaped yet.
    ~HelperProcess();
    HelperProcess(const HelperProcess&) = delete;
    HelperProcess& operator=(const HelperProcess&) = delete;

    int processId() const { return pid_; }

    enum class Read { Done, Closed, TimedOut, Malformed };
    // One line of its output, without its newline, of at most `maxLength`
    // bytes, within `wait` seconds of real time.
    Read readLine(std::string& line, std::size_t maxLength, double wait);
    // Exactly `size` bytes of its output, within `wait` seconds of real time.
    Read readExactly(void* out, std::size_t size, double wait);

    // Ends it now (any thread); nothing once it has been reaped.
    void kill();
    // Waits for its end (after its last answer, or after kill()) and reaps it.
    Ended reap();

    // The program `name` beside the running program, else `fallback` when
    // that can be run, else "".
    static std::string programBeside(const std::string& name, const char* fallback);

    // --- in the helper itself
    // The processor time its work may take from now (a profiling timer, whose
    // signal ends it); 0 disarms.
    static void limitProcessorTime(double seconds);
    // Its address space may grow by `budget` bytes past what it holds now
    // (nothing in an instrumented build).
    static void limitMemoryGrowth(long long budget);

private:
    HelperProcess(int pid, int socket) : pid_(pid), socket_(socket) { }
    bool waitReadable(double& left);

    int pid_;
    int socket_;
    std::mutex mutex_;
    bool reaped_ = false;
};

} // namespace platform
