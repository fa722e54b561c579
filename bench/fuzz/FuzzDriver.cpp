// Stand-alone driver of a fuzz target where libFuzzer is not used: replays every
// seed, then runs inputs mutated at random from them: as many as -runs says (the
// same inputs, in the same order, for the same seed, on any machine), within
// -max_total_time seconds (five when neither is given). A failing input (an
// abort or a crash, a stack overflow included) is written to
// <artifact prefix>crash-<program>; one that runs longer than the timeout, to
// <artifact prefix>timeout-<program> (exit code 70, as libFuzzer's). Runs cut
// short by the total time end with exit code 71: fewer inputs than asked for
// were tried.
// Takes libFuzzer's arguments for the same run, so one command line serves both:
//   fuzz_<target> [-runs=<n>] [-max_total_time=<seconds>] [-timeout=<seconds>]
//                 [-seed=<n>] [-artifact_prefix=<folder/>] <seed-folder>
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size);

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes* currentInput = nullptr;
std::string crashName;
std::string timeoutName;
std::string crashPrefix;
unsigned timeoutSeconds = 0;

// Signal handlers: only async-signal-safe calls.
void writeCurrentInput(const std::string& name)
{
    if (currentInput) {
        int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            (void)!::write(fd, currentInput->data(), currentInput->size());
            ::close(fd);
        }
        static const char message[] = "fuzz: failing input written to the artifact prefix\n";
        (void)!::write(2, message, sizeof message - 1);
    }
}

void saveCurrentInput(int signal)
{
    writeCurrentInput(crashName);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

void saveSlowInput(int)
{
    static const char message[] = "fuzz: an input ran past the timeout\n";
    (void)!::write(2, message, sizeof message - 1);
    writeCurrentInput(timeoutName);
    ::_exit(70);
}

void catchFailures(const char* program)
{
    const std::string name = std::filesystem::path(program).filename().string();
    crashName = crashPrefix + "crash-" + name;
    timeoutName = crashPrefix + "timeout-" + name;
    static std::vector<char> alternateStack(1 << 16);
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    ::sigaltstack(&stack, nullptr);
    struct sigaction action { };
    action.sa_handler = saveCurrentInput;
    action.sa_flags = SA_ONSTACK;
    for (int signal : {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL})
        ::sigaction(signal, &action, nullptr);
    ::signal(SIGALRM, saveSlowInput);
}

void run(Bytes& input)
{
    currentInput = &input;
    ::alarm(timeoutSeconds);
    LLVMFuzzerTestOneInput(input.data(), input.size());
    ::alarm(0);
    currentInput = nullptr;
}

Bytes mutate(const std::vector<Bytes>& seeds, std::mt19937_64& random)
{
    auto pick = [&](size_t n) { return n == 0 ? 0 : static_cast<size_t>(random() % n); };
    Bytes input = seeds[pick(seeds.size())];
    const int steps = 1 + static_cast<int>(pick(8));
    for (int i = 0; i < steps; ++i) {
        switch (pick(6)) {
        case 0: // flip a bit
            if (!input.empty())
                input[pick(input.size())] ^= static_cast<std::uint8_t>(1u << pick(8));
            break;
        case 1: // set a byte to an interesting value
            if (!input.empty()) {
                static const std::uint8_t values[]
                    = {0, 1, 0x7F, 0x80, 0xFF, '{', '[', '"', '\\', '<', '&', '}'};
                input[pick(input.size())] = values[pick(sizeof values)];
            }
            break;
        case 2: // insert a random byte
            input.insert(input.begin() + static_cast<std::ptrdiff_t>(pick(input.size() + 1)),
                static_cast<std::uint8_t>(random()));
            break;
        case 3: // erase a run
            if (!input.empty()) {
                size_t at = pick(input.size());
                size_t length = 1 + pick(std::min<size_t>(16, input.size() - at));
                input.erase(input.begin() + static_cast<std::ptrdiff_t>(at),
                    input.begin() + static_cast<std::ptrdiff_t>(at + length));
            }
            break;
        case 4: // repeat a run (grows nesting and repetition)
            if (!input.empty() && input.size() < 1 << 20) {
                size_t at = pick(input.size());
                size_t length = 1 + pick(std::min<size_t>(64, input.size() - at));
                Bytes run(input.begin() + static_cast<std::ptrdiff_t>(at),
                    input.begin() + static_cast<std::ptrdiff_t>(at + length));
                for (size_t times = 1 + pick(64); times > 0; --times)
                    input.insert(input.begin() + static_cast<std::ptrdiff_t>(at), run.begin(), run.end());
            }
            break;
        default: { // splice in part of another seed
            const Bytes& other = seeds[pick(seeds.size())];
            if (!other.empty()) {
                size_t from = pick(other.size());
                size_t length = 1 + pick(other.size() - from);
                input.insert(input.begin() + static_cast<std::ptrdiff_t>(pick(input.size() + 1)),
                    other.begin() + static_cast<std::ptrdiff_t>(from),
                    other.begin() + static_cast<std::ptrdiff_t>(from + length));
            }
        }
        }
    }
    return input;
}

} // namespace

int main(int argc, char** argv)
{
    double seconds = 0; // no bound
    long maxRuns = -1; // no bound
    std::uint64_t randomSeed = std::random_device{}();
    std::string folder;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind("-max_total_time=", 0) == 0)
            seconds = std::atof(argument.c_str() + 16);
        else if (argument.rfind("-runs=", 0) == 0)
            maxRuns = std::strtol(argument.c_str() + 6, nullptr, 10);
        else if (argument.rfind("-artifact_prefix=", 0) == 0)
            crashPrefix = argument.substr(17);
        else if (argument.rfind("-timeout=", 0) == 0)
            timeoutSeconds = static_cast<unsigned>(std::strtoul(argument.c_str() + 9, nullptr, 10));
        else if (argument.rfind("-seed=", 0) == 0)
            randomSeed = std::strtoull(argument.c_str() + 6, nullptr, 10);
        else if (argument[0] != '-')
            folder = argument;
    }
    if (folder.empty()) {
        std::fprintf(
            stderr, "usage: %s [-runs=<n>] [-max_total_time=<seconds>] [-seed=<n>] <seed-folder>\n", argv[0]);
        return 2;
    }
    catchFailures(argv[0]);

    std::vector<Bytes> seeds;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream file(entry.path(), std::ios::binary);
        seeds.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    if (seeds.empty())
        seeds.emplace_back();
    for (Bytes& seed : seeds)
        run(seed);

    if (seconds <= 0 && maxRuns < 0)
        seconds = 5;
    std::mt19937_64 random(randomSeed);
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long runs = 0;
    bool outOfTime = false;
    while (maxRuns < 0 || runs < maxRuns) {
        if (seconds > 0 && std::chrono::steady_clock::now() >= end) {
            outOfTime = true;
            break;
        }
        Bytes input = mutate(seeds, random);
        run(input);
        ++runs;
    }
    std::printf("%s: %zu seeds, %ld mutated inputs, random seed %llu\n", argv[0], seeds.size(), runs,
        static_cast<unsigned long long>(randomSeed));
    if (outOfTime && maxRuns >= 0) {
        std::fprintf(stderr, "%s: out of time after %ld of %ld mutated inputs\n", argv[0], runs, maxRuns);
        return 71;
    }
    return 0;
}
