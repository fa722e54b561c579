// The stand-in service: every server the program talks to, on 127.0.0.1.
//
//   homeschool-service [--data DIR] [--port NAME=PORT]... [--base-port N]
//                      [--token-lifetime SECONDS] [--writes-per-second N] [--entries-out FILE]
//                      [--limit NAME=COUNT]... [--long-waiting-message COUNT:PIECE]
//                      [--long-waiting-messages N] [--quiet]
//
// --long-waiting-message adds a text of PIECE COUNT times over (at most a
// megabyte) to what waits at the chat hub for the teacher, from 陈家长: what a
// server without the hub's length cap may send, for walking how the program
// shows it. --long-waiting-messages makes N such messages wait (at most 100),
// each ended with its number.
//
// --limit sets one of the front's bounds of places (a smaller service, for
// trying what happens at them): connections, connectionsPerPeer,
// signedInConnections, connectionsPerUser, webSocketsPerUser.
//
// NAME is one of terminal, usercentre, chat, community, communityfiles, imoauth,
// partneroauth, partner, files; --base-port N gives them N, N+1, ... in this order.
// Without ports, free ones are picked. The server entries are written to
// --entries-out (default <data>/client.conf) for `homeschool --server-entries`.
//
// On SIGUSR1 the program writes <data>/service.holdings: one "name=count" line
// for each list and map its front keeps by connection, socket, address or user
// (what a connection that ended must not leave behind), the envelopes it keeps
// (their anonymous addresses, users and bytes), the guess limits' keys and the
// console's subjects: what callers cost it.
#include "platform/foundation/FileSystem.h"
#include "server/StandInService.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace hs;
using namespace hs::service;

namespace {

constexpr unsigned long long kMaxLongMessage = 1000 * 1000;
constexpr unsigned long long kMaxLongMessages = 100;
constexpr double kMinTokenLifetime = 1;
constexpr double kMaxTokenLifetime = 10.0 * 365 * 24 * 3600;
constexpr double kMaxWritesPerSecond = 1e6;

int usage(const char* message)
{
    std::fprintf(stderr, "homeschool-service: %s\n", message);
    std::fputs("usage: homeschool-service [--data DIR] [--port NAME=PORT]... [--base-port N] "
               "[--token-lifetime SECONDS] [--writes-per-second N] [--entries-out FILE] "
               "[--limit NAME=COUNT]... [--long-waiting-message COUNT:PIECE] [--long-waiting-messages N] "
               "[--quiet]\n",
        stderr);
    return 2;
}

// Digits only: strtol and strtoull also take signs and leading blanks.
bool allDigits(const std::string& text)
{
    return !text.empty() && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos;
}

bool parsePort(const std::string& text, int& port)
{
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (!allDigits(text) || *end != '\0' || value < 0 || value > 65535)
        return false;
    port = static_cast<int>(value);
    return true;
}

// A plain decimal number of the whole text ("5", "0.5"), within [low, high].
// strtod alone also takes blanks, signs ("-0" passing as 0), "0x10", exponents,
// "nan", "inf" and a number followed by words.
bool parseNumber(const std::string& text, double low, double high, double& number)
{
    const size_t point = text.find('.');
    const std::string whole = text.substr(0, point);
    const std::string fraction = point == std::string::npos ? "0" : text.substr(point + 1);
    if (!allDigits(whole) || fraction.empty() || fraction.size() > 9
        || fraction.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const double value = std::strtod(text.c_str(), nullptr);
    if (value < low || value > high)
        return false;
    number = value;
    return true;
}

// The front's bounds --limit may set.
size_t* namedLimit(ServiceLimits& limits, const std::string& name)
{
    const std::pair<const char*, size_t*> named[] = {{"connections", &limits.connections},
        {"connectionsPerPeer", &limits.connectionsPerPeer}, {"signedInConnections", &limits.signedInConnections},
        {"connectionsPerUser", &limits.connectionsPerUser}, {"webSocketsPerUser", &limits.webSocketsPerUser}};
    for (const auto& [key, value] : named)
        if (name == key)
            return value;
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    ServiceOptions options;
    options.rateLibraryLines = true;
    std::string entriesOut;
    int basePort = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (!hasValue)
            return usage(("unknown or incomplete option " + arg).c_str());
        const std::string value = argv[++i];
        if (arg == "--data") {
            options.dataFolder = value;
        } else if (arg == "--entries-out") {
            entriesOut = value;
        } else if (arg == "--base-port") {
            if (!parsePort(value, basePort) || basePort == 0
                || basePort + static_cast<int>(StandInService::siteNames().size()) > 65536)
                return usage("--base-port needs a port number");
        } else if (arg == "--token-lifetime") {
            if (!parseNumber(value, kMinTokenLifetime, kMaxTokenLifetime, options.tokenLifetime))
                return usage("--token-lifetime needs a number of seconds from 1 to ten years");
        } else if (arg == "--writes-per-second") {
            if (!parseNumber(value, 0, kMaxWritesPerSecond, options.writesPerSecond))
                return usage("--writes-per-second needs a number up to a million, 0 for no rate");
        } else if (arg == "--limit") {
            const size_t equals = value.find('=');
            size_t* limit = equals == std::string::npos ? nullptr : namedLimit(options.limits, value.substr(0, equals));
            char* end = nullptr;
            const std::string count = equals == std::string::npos ? "" : value.substr(equals + 1);
            const unsigned long long parsed = std::strtoull(count.c_str(), &end, 10);
            if (!limit || !allDigits(count) || *end != '\0' || parsed == 0 || parsed > 1000000)
                return usage(("--limit takes NAME=COUNT with a known name and a count from 1: " + value).c_str());
            *limit = static_cast<size_t>(parsed);
        } else if (arg == "--long-waiting-message") {
            const size_t colon = value.find(':');
            char* end = nullptr;
            const std::string count = value.substr(0, colon);
            const unsigned long long times = std::strtoull(count.c_str(), &end, 10);
            const std::string piece = colon == std::string::npos ? "" : value.substr(colon + 1);
            if (!allDigits(count) || *end != '\0' || piece.empty() || times == 0
                || times > kMaxLongMessage / piece.size())
                return usage("--long-waiting-message takes COUNT:PIECE, at most a megabyte in all");
            for (unsigned long long n = 0; n < times; ++n)
                options.longWaitingMessage += piece;
        } else if (arg == "--long-waiting-messages") {
            char* end = nullptr;
            const unsigned long long count = std::strtoull(value.c_str(), &end, 10);
            if (!allDigits(value) || *end != '\0' || count == 0 || count > kMaxLongMessages)
                return usage("--long-waiting-messages takes a count from 1 to 100");
            options.longWaitingMessages = static_cast<int>(count);
        } else if (arg == "--port") {
            const size_t equals = value.find('=');
            int port = 0;
            const std::string name = value.substr(0, equals);
            bool known = false;
            for (const auto& site : StandInService::siteNames())
                known = known || site == name;
            if (equals == std::string::npos || !known || !parsePort(value.substr(equals + 1), port))
                return usage(("--port takes NAME=PORT with a known name: " + value).c_str());
            options.ports[name] = port;
        } else {
            return usage(("unknown option " + arg).c_str());
        }
    }
    if (basePort > 0) {
        int port = basePort;
        for (const auto& site : StandInService::siteNames())
            options.ports.emplace(site, port++);
    }
    if (options.dataFolder.empty())
        options.dataFolder = StandInService::defaultDataFolder();

    // Block the stop signals before any thread starts, then wait for one here.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigaddset(&signals, SIGUSR1);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // Every connection is a descriptor: the soft limit's default (often 1024) is
    // lower than the connections the service allows.
    raiseDescriptorLimit();
    StandInService service;
    std::string error;
    if (!service.start(options, error)) {
        std::fprintf(stderr, "homeschool-service: %s\n", error.c_str());
        return 1;
    }
    if (entriesOut.empty())
        entriesOut = options.dataFolder + "/client.conf";
    if (!platform::FileSystem::writeAtomically(entriesOut, service.entriesText(), 0644)) {
        std::fprintf(stderr, "homeschool-service: cannot write %s\n", entriesOut.c_str());
        return 1;
    }
    platform::FileSystem::writeAtomically(
        options.dataFolder + "/service.pid", std::to_string(getpid()) + "\n", 0644);
    std::printf("homeschool-service: data in %s\n", options.dataFolder.c_str());
    for (const auto& [name, value] : service.entries())
        std::printf("  %s=%s\n", name.c_str(), value.c_str());
    std::printf("ready %s\n", entriesOut.c_str());
    std::fflush(stdout);

    int received = 0;
    while (sigwait(&signals, &received) == 0 && received == SIGUSR1) {
        std::string holdings;
        for (const auto& [name, count] : service.http().holdings())
            holdings += name + "=" + std::to_string(count) + "\n";
        // What the service keeps of callers before it knows them, beside the front's.
        ServiceContext& context = service.context();
        holdings += "envelopes=" + std::to_string(context.envelopes.remembered()) + "\n";
        holdings += "envelopeAddresses=" + std::to_string(context.envelopes.addresses()) + "\n";
        holdings += "envelopeUsers=" + std::to_string(context.envelopes.users()) + "\n";
        holdings += "envelopeBytes=" + std::to_string(context.envelopes.keptBytes()) + "\n";
        size_t guessKeys = 0;
        for (auto* limiter : context.guessLimiters())
            guessKeys += limiter->keys();
        holdings += "guessKeys=" + std::to_string(guessKeys) + "\n";
        holdings += "lineSubjects=" + std::to_string(context.lineRate.subjects()) + "\n";
        platform::FileSystem::writeAtomically(options.dataFolder + "/service.holdings", holdings, 0644);
    }
    service.stop();
    platform::FileSystem::remove(options.dataFolder + "/service.pid");
    std::printf("homeschool-service: stopped\n");
    return 0;
}
