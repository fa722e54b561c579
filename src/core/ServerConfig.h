#pragma once
// The server configuration table: 34 fixed texts (base addresses, paths, client
// codes, credentials and the envelope key) that every client reads. Hosts and
// credentials come from the deployment configuration; the rest is built in.
// Tests point entries at loopback servers with setEntry() before any client is made.
#include <string>
#include <string_view>

namespace hs {

class ServerConfig {
public:
    enum Entry : int {
        kClientVersionCode = 0,
        kTerminalBaseURL,
        kTerminalBaseURL2,
        kUserCenterBaseURL,
        kVideoBaseURL,
        kTerminalPath,
        kIMBaseURL,
        kIMLoginPath,
        kIMGroupListPath,
        kIMWebSocketURL,
        kCommunityBaseURL,
        kCommunityFileBaseURL,
        kCommunityOAuthPath,
        kCommunityClientSecret,
        kCommunityClientId,
        kOAuthGrantType,
        kNewsBaseURL,
        kPositionBaseURL,
        kExtendDESKey,
        kRequestOrigin,
        kUserLoggedNotification,
        kIMOAuthBaseURL,
        kIMOAuthPath,
        kIMClientId,
        kIMClientSecret,
        kPartnerOAuthBaseURL,
        kPartnerBaseURL,
        kPartnerOAuthPath,
        kPartnerClientId,
        kPartnerClientSecret,
        kPartnerLoggedInUserPath,
        kPartnerProfileImagePath,
        kDiskFilesPath,
        kDiskUploadPath,
        kEntryCount
    };

    // The entry at `index`; "" for an index outside the table.
    static std::string entry(int index);
    // The entry of that name ("kTerminalBaseURL"); "" for an unknown name.
    static std::string entry(std::string_view name);
    // The name of an entry ("" outside the table) and the position of a name (-1 if unknown).
    static std::string_view name(int index);
    static int indexOf(std::string_view name);
    // Client ids, client secrets and the envelope key.
    static bool isSecret(int index);

    // Replaces one entry until reset(); out-of-range indexes are ignored.
    static void setEntry(int index, std::string value);
    // Back to the built-in and deployment values.
    static void reset();

    // `path` resolved against the base entry the way the HTTP client does: the base
    // gets one trailing "/", a relative path is appended under it and a path that
    // begins with "/" replaces the base's path.
    static std::string url(int baseIndex, std::string_view path);
    static std::string resolve(std::string_view base, std::string_view path);

    // One "name = value" line per entry, secrets masked; for diagnostics.
    static std::string describeMasked();
};

} // namespace hs
