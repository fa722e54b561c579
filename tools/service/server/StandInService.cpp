/*
 * Runs a local service of several HTTP sites over one data folder. Starting locks the folder,
 * opens the store, builds the chat hub and the command servers, wires each site's handlers to
 * them, listens on a port per site and only then starts the HTTP server and a sweeper thread. The
 * sites share one context, which carries the store, the quota and the log. Their handlers hold
 * plain pointers into these objects, so stopping ends the threads first and frees the objects
 * afterwards. The ports that were opened become the address entries a client is given.
 */
#include "server/StandInService.h"

#include "core/HtmlText.h"
#include "core/ServerConfig.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/LogSink.h"
#include "platform/foundation/LongLived.h"
#include "server/ChatHub.h"
#include "server/CommandServer.h"
#include "server/CommunitySite.h"
#include "server/LearningSites.h"
#include "server/NewsSite.h"
#include "server/PlatformSites.h"
#include "server/ServiceHttp.h"

#include <algorithm>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace hs::service {

namespace {

constexpr const char* kTerminalPath = "/rariro/terminal";
constexpr const char* kUserCentrePath = "/educloud_yl/api/clicentApi/terminal";
// The activity rules of the daily lucky draw, on the activity web host.
constexpr const char* kDrawRulesPath = "/educloud_yl/activities/activesContent/activesContent.html";
constexpr const char* kDrawRules
    = "<html><head><meta charset=\"utf-8\"><title>活动说明</title></head><body>"
      "<h3>每日宝箱抽奖</h3><p>每天打开参与活动的页面,点击宝箱即可抽奖。</p>"
      "<p>每人每天可抽三次,奖品为星桥礼券,可在“我的奖品”中查看。</p></body></html>";

// The activities tab's pages on the activity web host, and the offers of the news host.
constexpr const char* kUserCentreFilesPath = "/educloud_yl/files/";
constexpr const char* kLogoFilesPath = "/zypt/files/";
constexpr const char* kEntrancePath = "/educloud_yl/activities/act_list_entrance.png";
constexpr const char* kActivityPagePath = "/educloud_yl/api/clicentApi/activesForHtml5";

// The activity page for the user of the form's user-centre token.
ServiceReply activityPage(ServiceContext& context, const ServiceRequest& request)
{
    std::string html = "<html><head><meta charset=\"utf-8\"><title>精彩活动</title></head><body>";
    // Without a live "ucenter" token the page still comes with status 200 and only asks for a
    // sign-in, so a web view shows it as a normal page.
    if (!context.store.tokenSubject(request.field("token"), "ucenter")) {
        html += "<p>请先登录</p></body></html>";
        return ServiceReply::bytes(html, "text/html; charset=utf-8", 200);
    }
    html += "<h3>精彩活动</h3>";
    // Titles come from the database and go into markup, so they are escaped; a "<" in one would
    // otherwise break the page.
    for (const auto& row : context.store.query("SELECT title FROM activities ORDER BY id"))
        html += "<p>" + HtmlText::escape(text(row, 0)) + "</p>";
    html += "</body></html>";
    return ServiceReply::bytes(html, "text/html; charset=utf-8", 200);
}

} // namespace

const std::vector<std::string>& StandInService::siteNames()
{
    // Each name needs a site made in startServers(): the listening loop looks the sites up by
    // these names, and one without a site would hand an empty pointer to listen().
    static const std::vector<std::string> names = {"terminal", "usercentre", "chat", "community",
        "communityfiles", "imoauth", "partneroauth", "partner", "files"};
    return names;
}

std::string StandInService::defaultDataFolder()
{
    return platform::AppPaths::home() + "/Library/StandInService";
}

StandInService::StandInService() = default;

StandInService::~StandInService()
{
    stop();
}

bool StandInService::start(const ServiceOptions& options, std::string& error)
{
    // A running service is stopped first. Its lock on the data folder would otherwise make the new
    // flock() fail, even within this process, since each open() has a lock of its own.
    stop();
    if (startServers(options, error))
        return true;
    stop(); // nothing half-started stays behind: ports, threads and the folder's lock go
    return false;
}

// Builds the parts in the order they depend on each other. A false return may leave some of them
// built and the folder locked; start() then clears them through stop().
bool StandInService::startServers(const ServiceOptions& options, std::string& error)
{
    context_ = std::make_unique<ServiceContext>();
    context_->quiet = options.quiet;
    const std::string folder = options.dataFolder.empty() ? defaultDataFolder() : options.dataFolder;
    platform::FileSystem::makeDirectories(folder);
    // This also catches a folder that could not be made, since the result of makeDirectories() is
    // not looked at. X_OK is needed to open files inside the folder.
    if (access(folder.c_str(), R_OK | W_OK | X_OK) != 0) {
        error = "the data folder " + folder + " cannot be read and written";
        return false;
    }
    // One service per data folder: a second one would answer from the same database.
    lockFile_ = ::open((folder + "/service.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes a second service fail at once instead of waiting. The lock lasts as long as
    // the descriptor is open, so lockFile_ is kept until stop(); the file itself stays behind, and
    // a killed process leaves no lock on it.
    if (lockFile_ < 0 || flock(lockFile_, LOCK_EX | LOCK_NB) != 0) {
        error = "another service is running on the data folder " + folder;
        return false;
    }
    if (!context_->store.open(folder, error))
        return false;
    // With longWaitingMessages at 3 the texts end in " 1", " 2" and " 3"; with 1 the text goes in
    // without a number. An empty text or a count of 0 adds nothing.
    for (int n = 1; !options.longWaitingMessage.empty() && n <= options.longWaitingMessages; ++n) {
        const std::string numbered = options.longWaitingMessages > 1 ? " " + std::to_string(n) : "";
        if (!context_->store.addWaitingChatText(
                2001, 3003, "陈家长", options.longWaitingMessage + numbered)) {
            error = "cannot add the long waiting message to the database in " + folder;
            return false;
        }
    }
    context_->store.setTokenLifetime(options.tokenLifetime);
    context_->quota.setWritesPerSecond(options.writesPerSecond);
    context_->quota.setStore(&context_->store);
    chat_ = std::make_unique<ChatHub>(*context_);
    // The hub is built with the context and the context then points back to it, so this can only
    // be set once the hub exists, and both must live until the HTTP server has stopped.
    context_->chat = chat_.get();
    terminal_ = std::make_unique<CommandServer>(ServiceServer::Terminal, *context_);
    addTerminalCommands(*terminal_);
    userCentre_ = std::make_unique<CommandServer>(ServiceServer::UserCentre, *context_);
    addUserCentreCommands(*userCentre_);
    // A second server of the Terminal kind with commands of its own; it answers on the
    // "communityfiles" site, not on "terminal".
    studyRes_ = std::make_unique<CommandServer>(ServiceServer::Terminal, *context_);
    addStudyResCommands(*studyRes_);

    // The handlers below outlive this call, so they capture these pointers by value; a reference
    // to a local would dangle once the function returns.
    ServiceContext* context = context_.get();
    CommandServer* terminal = terminal_.get();
    CommandServer* userCentre = userCentre_.get();
    CommandServer* studyRes = studyRes_.get();
    ChatHub* chat = chat_.get();
    auto site = [](std::string name, std::function<ServiceReply(const ServiceRequest&)> handle) {
        auto s = std::make_shared<Site>();
        s->name = std::move(name);
        s->handle = std::move(handle);
        return s;
    };
    std::map<std::string, std::shared_ptr<Site>> sites;
    sites["terminal"] = site("terminal", [terminal, context](const ServiceRequest& request) {
        // Commands and signed forwards share this one path, so the forward is told apart first.
        // Other paths on the site are served as files.
        if (request.path == std::string(kTerminalPath) + "/terminal.do")
            return isSignedDiscussForward(request) ? discussSignedForward(*context, request)
                                                   : terminal->handle(request);
        return serveFile(*context, request);
    });
    sites["terminal"]->slow = [terminal](const ServiceRequest& request) { return terminal->isSlow(request); };
    // The envelope (or a signed forward's signature) is checked before the rest of
    // the body is parsed: an unsigned flood of forms never becomes field maps.
    sites["terminal"]->firstFields = CommandServer::envelopeFields();
    // The two kinds of request on terminal.do need different fields for their check, so the names
    // of both are joined; one already listed is not added again.
    for (const auto& name : discussForwardFields())
        if (!std::count(sites["terminal"]->firstFields.begin(), sites["terminal"]->firstFields.end(), name))
            sites["terminal"]->firstFields.push_back(name);
    // A reply refuses the request, and nothing lets it go on to the handler. The path and the test
    // for a forward must stay the same as in the handler above, or a command would be run without
    // this check.
    sites["terminal"]->admit = [terminal](const ServiceRequest& request) -> std::optional<ServiceReply> {
        if (request.path != std::string(kTerminalPath) + "/terminal.do")
            return std::nullopt;
        return isSignedDiscussForward(request) ? discussForwardRefusal(request) : terminal->admit(request);
    };
    sites["usercentre"] = site("usercentre", [userCentre, context](const ServiceRequest& request) {
        if (request.path == kUserCentrePath || request.path == std::string(kUserCentrePath) + "/")
            return userCentre->handle(request);
        if (request.path == kDrawRulesPath)
            return ServiceReply::bytes(kDrawRules, "text/html; charset=utf-8", 200);
        if (request.path == kActivityPagePath)
            return activityPage(*context, request);
        // The picture is stored under another name than its address, so a copy of the request with
        // the stored path goes to serveFile(); the request itself is const.
        if (request.path == kEntrancePath) {
            ServiceRequest file = request;
            file.path = "/files/pictures/act-entrance.png";
            return serveFile(*context, file);
        }
        // Avatars are addressed under the centre's own folder ("educloud_yl" + "picture"),
        // service logos under the logo site ("zypt" + "appLogoUrl").
        if (request.path.rfind(kUserCentreFilesPath, 0) == 0 || request.path.rfind(kLogoFilesPath, 0) == 0) {
            // The path is cut to start at its first "/files/": "/educloud_yl/files/pictures/a.png"
            // and "/zypt/files/pictures/a.png" both become "/files/pictures/a.png". The prefix
            // test above guarantees that find() succeeds.
            ServiceRequest file = request;
            file.path = request.path.substr(request.path.find("/files/"));
            return serveFile(*context, file);
        }
        return serveFile(*context, request);
    });
    sites["usercentre"]->slow
        = [userCentre](const ServiceRequest& request) { return userCentre->isSlow(request); };
    sites["usercentre"]->firstFields = CommandServer::envelopeFields();
    // Only the command path, with or without its closing slash, is checked here; the pages and
    // pictures of this site pass unchecked.
    sites["usercentre"]->admit = [userCentre](const ServiceRequest& request) -> std::optional<ServiceReply> {
        if (request.path == kUserCentrePath || request.path == std::string(kUserCentrePath) + "/")
            return userCentre->admit(request);
        return std::nullopt;
    };
    sites["chat"] = site("chat", [chat](const ServiceRequest& request) { return chat->handle(request); });
    // The same path is written into the kIMWebSocketURL entry below; the two must change together.
    sites["chat"]->webSocketPath = "/im";
    sites["chat"]->received
        = [chat](const auto& peer, const std::string& text) { chat->received(peer, text); };
    sites["chat"]->closed = [chat](const auto& peer) { chat->closed(peer); };
    sites["community"] = site("community", [context](const auto& r) { return handleCommunity(*context, r); });
    sites["communityfiles"] = site("communityfiles", [context, studyRes](const ServiceRequest& r) {
        if (isStudyResCommand(r))
            return studyRes->handle(r);
        return handleCommunityFiles(*context, r);
    });
    sites["communityfiles"]->firstFields = CommandServer::envelopeFields();
    sites["communityfiles"]->admit = [studyRes](const ServiceRequest& r) -> std::optional<ServiceReply> {
        return isStudyResCommand(r) ? studyRes->admit(r) : std::nullopt;
    };
    sites["imoauth"] = site("imoauth", [context](const auto& r) { return handleChatOAuth(*context, r); });
    sites["partneroauth"]
        = site("partneroauth", [context](const auto& r) { return handlePartnerOAuth(*context, r); });
    // The older disk upload gets the first look and gives nothing for a request that is not its
    // own, which then goes to handlePartner().
    sites["partner"] = site("partner", [context](const ServiceRequest& r) {
        if (auto upload = handleOlderDiskUpload(*context, r))
            return *upload;
        return handlePartner(*context, r);
    });
    // Several servers share this host, so they are asked in turn and the first with an answer
    // wins. serveFile() must stay last: it gives a reply for whatever path is left, and a handler
    // placed after it would not be reached.
    sites["files"] = site("files", [context](const auto& r) {
        if (auto positions = handlePositions(*context, r))
            return *positions;
        // The news server (the offers list too) shares the file host.
        if (auto news = handleNews(*context, r))
            return *news;
        // So do the video server and the application store's lookup.
        if (auto videos = handleVideoServer(*context, r))
            return *videos;
        if (auto lookup = handleStoreLookup(*context, r))
            return *lookup;
        // And the class space's header pictures.
        if (auto avatar = serveAvatar(*context, r))
            return *avatar;
        return serveFile(*context, r);
    });

    // A request claims a signed-in user when it names a live token of its own: in
    // its envelope (the command servers) or in "access_token" or "token". It
    // proves the user only once the check of its handler accepts it (prove()).
    const auto fieldToken = [context](const ServiceRequest& request) {
        // An empty string stands for no signed-in user, so an "access_token" that names nobody
        // still leaves "token" to be tried.
        std::string user = tokenOwner(context->store, request.field("access_token"));
        return user.empty() ? tokenOwner(context->store, request.field("token")) : user;
    };
    // The second lookup is passed as a function, so its store queries run only when the first
    // found no user.
    const auto either = [](const std::string& first, const std::function<std::string()>& second) {
        return first.empty() ? second() : first;
    };
    // This default must come before the three assignments below, which replace it for the sites
    // with command servers; run after them, it would undo them.
    for (const auto& [name, site] : sites)
        site->signedInUser = fieldToken;
    sites["terminal"]->signedInUser = [terminal, fieldToken, either](const ServiceRequest& request) {
        return either(terminal->signedInUser(request), [&] { return fieldToken(request); });
    };
    sites["usercentre"]->signedInUser = [userCentre, fieldToken, either](const ServiceRequest& request) {
        return either(userCentre->signedInUser(request), [&] { return fieldToken(request); });
    };
    sites["communityfiles"]->signedInUser = [studyRes, fieldToken, either](const ServiceRequest& request) {
        return either(isStudyResCommand(request) ? studyRes->signedInUser(request) : std::string(),
            [&] { return fieldToken(request); });
    };
    // A signed-in user's film holds its announced bytes of the user's day while it comes.
    sites["terminal"]->holdUpload
        = [context, terminal](const std::string& user, std::uint64_t bytes) -> std::optional<ServiceReply> {
        // The bytes are charged before the film arrives. A refusal goes out as the terminal's own
        // failure reply, in the form its client reads; nothing lets the upload proceed.
        if (auto refusal = context->quota.chargeBytes(user, bytes))
            return ServiceReply::json(terminal->failure(*refusal));
        return std::nullopt;
    };
    // The counterpart of the charge above: it must get the same user and number of bytes, or the
    // user's day would no longer add up.
    sites["terminal"]->giveBackUpload = [context](const std::string& user, std::uint64_t bytes) {
        context->quota.refundBytes(user, bytes);
    };
    // Works (films up to the client's 100 MiB) go to the terminal: written to
    // disk as they come, never held in memory.
    sites["terminal"]->largeUploads = true;

    // The password grants hash the password they check.
    const auto passwordGrant = [](const ServiceRequest& request) { return request.path == "/oauth/token"; };
    for (const char* name : {"communityfiles", "imoauth", "partneroauth"})
        sites[name]->slow = passwordGrant;

    ServiceLimits limits = options.limits;
    // Only the default folder is emptied; one given in the options is left as it is. The lock
    // taken above ensures that no other service is still writing to it.
    if (limits.spoolFolder.empty()) {
        // Large uploads under way when the service stopped are of no use now.
        limits.spoolFolder = folder + "/spool";
        std::error_code ignored;
        std::filesystem::remove_all(limits.spoolFolder, ignored);
        std::filesystem::create_directories(limits.spoolFolder, ignored);
    }
    http_ = std::make_unique<ServiceHttp>(options.threads, limits);
    http_->setLog([context](const std::string& kind, const std::string& line, const std::string& address) {
        context->logRated(kind, line, {{}, address});
    });
    for (const auto& name : siteNames()) {
        // A site without a configured port asks for port 0, which lets the system pick a free one.
        // The port that listen() returns is kept, as the addresses below are built from it.
        auto given = options.ports.find(name);
        const int port = http_->listen(sites[name], given == options.ports.end() ? 0 : given->second, error);
        if (port < 0) {
            // The server was never started, so it is dropped here; the stop() that follows then
            // finds none to stop.
            http_.reset();
            return false;
        }
        ports_[name] = port;
    }
    auto base
        = [this](const std::string& name) { return "http://127.0.0.1:" + std::to_string(ports_[name]); };
    // Set before http_->start(), so that no request is handled while these addresses are still
    // empty.
    context_->filesBaseURL = base("files");
    context_->communityBaseURL = base("community");
    // One site may stand behind several entries: "files" serves five of them, told apart by path
    // in its handler.
    entries_ = {
        {"kTerminalBaseURL", base("terminal") + kTerminalPath},
        {"kTerminalBaseURL2", base("terminal") + kTerminalPath},
        {"kUserCenterBaseURL", base("usercentre") + kUserCentrePath},
        {"kVideoBaseURL", base("files") + "/lvs/resource/video"},
        {"kIMBaseURL", base("chat")},
        {"kIMWebSocketURL", "ws://127.0.0.1:" + std::to_string(ports_["chat"]) + "/im"},
        {"kCommunityBaseURL", base("community")},
        {"kCommunityFileBaseURL", base("communityfiles")},
        {"kNewsBaseURL", base("files")},
        {"kPositionBaseURL", base("files")},
        {"kIMOAuthBaseURL", base("imoauth")},
        {"kPartnerOAuthBaseURL", base("partneroauth")},
        {"kPartnerBaseURL", base("partner")},
        {"kStoreLookupBaseURL", base("files")},
        {"kClassSpaceImageBaseURL", base("files")},
    };
    // The sink holds a pointer to the context, so the flag reminds stop() to take the sink away
    // before the context is freed.
    if (options.rateLibraryLines) {
        platform::LogSink::set([context](const std::string& line) { context->logRated("library", line); });
        libraryLinesRated_ = true;
    }
    http_->start();
    // Started last, after the final step that can return false, so a failed start has no sweeper
    // to end.
    sweeper_ = std::thread([context] {
        platform::LongLived::nameThread("svc-sweeper");
        context->sweepSchedule.run([context] { return context->sweep(); });
    });
    return true;
}

void StandInService::stop()
{
    // The schedule is told to stop before the join; otherwise the join would wait on a loop that
    // nothing ends. After a failed start, or on a second call, no thread is joinable and this is
    // skipped.
    if (sweeper_.joinable()) {
        context_->sweepSchedule.stop();
        sweeper_.join();
    }
    // The HTTP server goes before the objects below, because its handlers use plain pointers to
    // them.
    if (http_)
        http_->stop();
    http_.reset();
    // Only a sink set by this object is removed; one set elsewhere in the process stays.
    if (libraryLinesRated_)
        platform::LogSink::set(nullptr);
    libraryLinesRated_ = false;
    terminal_.reset();
    studyRes_.reset();
    userCentre_.reset();
    chat_.reset();
    // The context goes after the servers and the hub, which were built with a reference to it.
    context_.reset();
    // Closing the descriptor gives up the folder's lock. It comes after the context and its store
    // are gone, so the next service cannot open the database while this one still has it open.
    if (lockFile_ >= 0)
        ::close(lockFile_);
    lockFile_ = -1;
}

std::string StandInService::entriesText() const
{
    std::string out = "# Server entries of the stand-in service; homeschool --server-entries <this file>\n";
    for (const auto& [name, value] : entries_)
        out += name + "=" + value + "\n";
    return out;
}

int StandInService::port(const std::string& site) const
{
    // Gives -1 for an unknown name, or for a site that has not been given a port yet.
    auto found = ports_.find(site);
    return found == ports_.end() ? -1 : found->second;
}

} // namespace hs::service
