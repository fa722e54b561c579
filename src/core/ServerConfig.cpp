/*
 * Holds a fixed table of service addresses, paths and client settings, reached by index or by
 * name, and joins base addresses with paths. The table is filled on first use from literals and
 * Deployment values. One mutex guards it, and entry() returns copies, so text a caller already
 * holds is untouched by setEntry() or reset(). An index outside the table gives empty text or is
 * ignored.
 */
#include "core/ServerConfig.h"

#include "platform/foundation/Deployment.h"

#include <array>
#include <mutex>

namespace hs {

namespace {

// The position is the index, so the order here must match the index constants of ServerConfig.
// Surplus names fail to compile, but missing ones leave empty names at the end.
constexpr std::array<std::string_view, ServerConfig::kEntryCount> kNames = {
    "kClientVersionCode",
    "kTerminalBaseURL",
    "kTerminalBaseURL2",
    "kUserCenterBaseURL",
    "kVideoBaseURL",
    "kTerminalPath",
    "kIMBaseURL",
    "kIMLoginPath",
    "kIMGroupListPath",
    "kIMWebSocketURL",
    "kCommunityBaseURL",
    "kCommunityFileBaseURL",
    "kCommunityOAuthPath",
    "kCommunityClientSecret",
    "kCommunityClientId",
    "kOAuthGrantType",
    "kNewsBaseURL",
    "kPositionBaseURL",
    "kExtendDESKey",
    "kRequestOrigin",
    "kUserLoggedNotification",
    "kIMOAuthBaseURL",
    "kIMOAuthPath",
    "kIMClientId",
    "kIMClientSecret",
    "kPartnerOAuthBaseURL",
    "kPartnerBaseURL",
    "kPartnerOAuthPath",
    "kPartnerClientId",
    "kPartnerClientSecret",
    "kPartnerLoggedInUserPath",
    "kPartnerProfileImagePath",
    "kDiskFilesPath",
    "kDiskUploadPath",
};

using Table = std::array<std::string, ServerConfig::kEntryCount>;

// Builds a whole table for the first use and for each reset(); an entry not assigned here would
// stay empty.
Table builtInTable()
{
    using platform::Deployment;
    const std::string terminalHost = Deployment::value("TERMINAL_HOST");
    // The leading "/" makes resolve() place it at the root of the host, where a path such as
    // "api/login" is appended to the base.
    const std::string oauthTokenPath = "/oauth/token";
    Table t;
    t[ServerConfig::kClientVersionCode] = "144800";
    t[ServerConfig::kTerminalBaseURL] = "http://" + terminalHost + "/rariro/terminal";
    t[ServerConfig::kTerminalBaseURL2] = "http://" + terminalHost + ":8867/rariro/terminal";
    t[ServerConfig::kUserCenterBaseURL]
        = "http://" + Deployment::value("USER_CENTER_HOST") + "/educloud_yl/api/clicentApi/terminal";
    t[ServerConfig::kVideoBaseURL] = "http://" + Deployment::value("VIDEO_HOST") + ":4885/lvs/resource/video";
    // Relative, so that joined to kTerminalBaseURL it ends in "/rariro/terminal/terminal.do"; a
    // leading "/" would drop "/rariro/terminal".
    t[ServerConfig::kTerminalPath] = "terminal.do";
    t[ServerConfig::kIMBaseURL] = "http://" + terminalHost + ":8081";
    t[ServerConfig::kIMLoginPath] = "api/login";
    t[ServerConfig::kIMGroupListPath] = "group/checkgrouplist";
    t[ServerConfig::kIMWebSocketURL] = "ws://" + terminalHost + ":8080/im";
    t[ServerConfig::kCommunityBaseURL] = "http://" + Deployment::value("COMMUNITY_HOST");
    t[ServerConfig::kCommunityFileBaseURL] = "http://" + Deployment::value("COMMUNITY_FILE_HOST");
    t[ServerConfig::kCommunityOAuthPath] = oauthTokenPath;
    t[ServerConfig::kCommunityClientSecret] = Deployment::value("COMMUNITY_CLIENT_SECRET");
    t[ServerConfig::kCommunityClientId] = Deployment::value("COMMUNITY_CLIENT_ID");
    t[ServerConfig::kOAuthGrantType] = "password";
    t[ServerConfig::kNewsBaseURL] = "http://" + Deployment::value("NEWS_HOST");
    t[ServerConfig::kPositionBaseURL] = "http://" + Deployment::value("POSITION_HOST") + ":9011";
    t[ServerConfig::kExtendDESKey] = Deployment::value("EXTEND_DES_KEY");
    t[ServerConfig::kRequestOrigin] = "G28R18X6.8.2";
    t[ServerConfig::kUserLoggedNotification] = "userlogged";
    t[ServerConfig::kIMOAuthBaseURL] = "http://" + Deployment::value("IM_OAUTH_HOST");
    t[ServerConfig::kIMOAuthPath] = oauthTokenPath;
    t[ServerConfig::kIMClientId] = Deployment::value("IM_CLIENT_ID");
    t[ServerConfig::kIMClientSecret] = Deployment::value("IM_CLIENT_SECRET");
    t[ServerConfig::kPartnerOAuthBaseURL] = "http://" + Deployment::value("PARTNER_OAUTH_HOST");
    t[ServerConfig::kPartnerBaseURL] = "http://" + Deployment::value("PARTNER_HOST");
    t[ServerConfig::kPartnerOAuthPath] = oauthTokenPath;
    t[ServerConfig::kPartnerClientId] = Deployment::value("PARTNER_CLIENT_ID");
    t[ServerConfig::kPartnerClientSecret] = Deployment::value("PARTNER_CLIENT_SECRET");
    t[ServerConfig::kPartnerLoggedInUserPath] = "/api/account.getLoggedInUser";
    t[ServerConfig::kPartnerProfileImagePath] = "/api/account.profileimage";
    t[ServerConfig::kDiskFilesPath] = "api/disk.getdiskfiles";
    t[ServerConfig::kDiskUploadPath] = "api/disk.uploaddiskfile";
    return t;
}

struct State {
    std::mutex mutex;
    // Deployment values are read here, when state() first runs; a later change to them shows only
    // after reset().
    Table table = builtInTable();
};

State& state()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static State& s = *new State;
    return s;
}

// Also turns away the -1 that indexOf() gives for an unknown name.
bool inTable(int index)
{
    return index >= 0 && index < ServerConfig::kEntryCount;
}

} // namespace

std::string ServerConfig::entry(int index)
{
    if (!inTable(index))
        return {};
    State& s = state();
    std::lock_guard lock(s.mutex);
    return s.table[static_cast<size_t>(index)];
}

std::string ServerConfig::entry(std::string_view name)
{
    // An unknown name gives the empty text, just as an entry that is itself empty does.
    return entry(indexOf(name));
}

std::string_view ServerConfig::name(int index)
{
    // Needs no lock: the names are constant, and the returned view stays valid for the whole
    // process.
    return inTable(index) ? kNames[static_cast<size_t>(index)] : std::string_view();
}

int ServerConfig::indexOf(std::string_view name)
{
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (kNames[i] == name)
            return static_cast<int>(i);
    }
    return -1;
}

// Decides what describeMasked() hides. Entries not listed are shown, so a new confidential one has
// to be added here; client ids count as secrets too.
bool ServerConfig::isSecret(int index)
{
    switch (index) {
    case kCommunityClientSecret:
    case kCommunityClientId:
    case kExtendDESKey:
    case kIMClientId:
    case kIMClientSecret:
    case kPartnerClientId:
    case kPartnerClientSecret:
        return true;
    default:
        return false;
    }
}

// The change lives in memory only and lasts until the next setEntry() for this index or reset().
void ServerConfig::setEntry(int index, std::string value)
{
    if (!inTable(index))
        return;
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.table[static_cast<size_t>(index)] = std::move(value);
}

void ServerConfig::reset()
{
    // Built before the lock is taken, so other threads wait only for the move and not for the
    // Deployment lookups.
    Table fresh = builtInTable();
    State& s = state();
    std::lock_guard lock(s.mutex);
    s.table = std::move(fresh);
}

std::string ServerConfig::url(int baseIndex, std::string_view path)
{
    // entry() has released the lock before the joining starts. An index outside the table acts as
    // an empty base, so path "x" gives "/x".
    return resolve(entry(baseIndex), path);
}

// Simpler than standard URL resolution: a relative path is appended after the base's last segment
// instead of replacing it, so "/a/b" and "c" give "/a/b/c". ".." is not resolved, and a complete
// address given as path is appended like any other text.
std::string ServerConfig::resolve(std::string_view base, std::string_view path)
{
    if (path.empty()) {
        std::string out(base);
        if (out.empty() || out.back() != '/')
            out.push_back('/');
        return out;
    }
    if (path.front() == '/') {
        // Keep scheme and authority, replace the path.
        const size_t scheme = base.find("://");
        const size_t authorityStart = scheme == std::string_view::npos ? 0 : scheme + 3;
        const size_t pathStart = base.find('/', authorityStart);
        // A base without a path gives npos here, and substr() then keeps all of it.
        std::string out(base.substr(0, pathStart));
        out.append(path);
        return out;
    }
    std::string out(base);
    if (out.empty() || out.back() != '/')
        out.push_back('/');
    out.append(path);
    return out;
}

std::string ServerConfig::describeMasked()
{
    std::string out;
    for (int i = 0; i < kEntryCount; ++i) {
        out.append(std::to_string(i)).append(" ").append(name(i)).append(" = ");
        // The mask has a fixed length, so it shows neither how long a secret is nor whether it is
        // set. Each entry() call locks separately, so a setEntry() or reset() meanwhile can show
        // in part.
        out.append(isSecret(i) ? std::string("***") : entry(i));
        out.push_back('\n');
    }
    return out;
}

} // namespace hs
