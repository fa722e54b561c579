#pragma once
// The stand-in service: every server of the configuration table on 127.0.0.1,
// over one store in a data folder. start() binds all ports first (free ones, or
// the given ones) and opens the store, so every failure is reported before a
// request is served.
#include "server/ServiceContext.h"
#include "server/ServiceHttp.h"

#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace hs::service {

class ChatHub;
class CommandServer;

struct ServiceOptions {
    std::string dataFolder;
    std::map<std::string, int> ports; // by site name; absent or 0 = a free port
    double tokenLifetime = 7 * 24 * 3600;
    double writesPerSecond = 1; // a user's sustained writes (UsageQuota); 0: no rate
    int threads = 4;
    ServiceLimits limits;
    bool quiet = false;
    // The lines of the code shared with the client (platform::Log: a cipher that
    // failed, ...) go to the service's console at its rate, as lines of kind
    // "library", instead of straight to standard error. The program sets it;
    // tests in one process with the client leave the client's lines alone.
    bool rateLibraryLines = false;
    // A text added at the start to what waits at the chat hub for the teacher,
    // from 陈家长, as a store of a server without the hub's length cap may hold
    // one: for walking how the program shows what this service never sends.
    std::string longWaitingMessage;
    // How many such messages wait (each ends with its number when more than
    // one): a page of long messages, for walking a conversation full of them.
    int longWaitingMessages = 1;
};

class StandInService {
public:
    // The sites, in the order their ports are assigned from a base port.
    static const std::vector<std::string>& siteNames();
    // The default data folder: "<home of the program>/Library/StandInService".
    static std::string defaultDataFolder();

    StandInService();
    ~StandInService();

    // False with `error` (a port in use, an unreadable data folder, another service
    // on the same folder).
    bool start(const ServiceOptions& options, std::string& error);
    void stop();

    // "kTerminalBaseURL" ... with the addresses this service answers under.
    const std::vector<std::pair<std::string, std::string>>& entries() const { return entries_; }
    // One "name=value" line per entry: the file the program reads with --server-entries.
    std::string entriesText() const;
    int port(const std::string& site) const;
    ServiceContext& context() { return *context_; }
    ServiceHttp& http() { return *http_; }
    ChatHub& chat() { return *chat_; }

private:
    bool startServers(const ServiceOptions& options, std::string& error);

    std::unique_ptr<ServiceContext> context_;
    std::unique_ptr<ChatHub> chat_;
    std::unique_ptr<CommandServer> terminal_, userCentre_;
    std::unique_ptr<CommandServer> studyRes_; // the study-resource commands of the community file host
    std::unique_ptr<ServiceHttp> http_;
    std::map<std::string, int> ports_;
    std::vector<std::pair<std::string, std::string>> entries_;
    int lockFile_ = -1;
    bool libraryLinesRated_ = false;
    // Sweeps the context (ServiceContext::sweep) while the servers run, when
    // something it keeps is due.
    std::thread sweeper_;
};

} // namespace hs::service
