#pragma once
// Where downloads of the signed-in user go: Documents/download/<login name>.
// Names from servers and the login name become one clean path component each,
// so no name reaches outside that folder.
#include <optional>
#include <string>

namespace hs {

class DownloadFolder {
public:
    // Documents/download: the folder of every user's download folder.
    static std::string root();
    // `name` as one path component: "/", "\", NUL and other control characters
    // become "_", leading dots and blanks go, and a name longer than a file
    // name may be is shortened with its extension kept; nothing when no
    // character is left.
    static std::optional<std::string> safeComponent(const std::string& name);
    // The folder of the login name stored under "login_name", the one mapping
    // that downloads are written through and emptied through: nothing without a
    // name, for "." and "..", and for a name that is no clean component as it
    // stands (a "/", a control character, leading dots or blanks, too long).
    static std::optional<std::string> userFolder();
    // Deletes what lies in `folder` (when it is one), leaving the folder; failures are ignored.
    static void emptyFolder(const std::string& folder);
    // The file of `resourceName` in the user's folder; nothing without a login
    // name, for a name with nothing left, or when the path would leave the folder.
    static std::optional<std::string> targetPath(const std::string& resourceName);
    // The document's own name of a file stored here: downloads are stored as
    // "<id>_<name>" (a numeric id, so two files of one name stay two), and a
    // person knows the file by its name. A name without such a lead, or with
    // nothing after it, is its own.
    static std::string documentName(const std::string& storedName);
    // `path` lies in `folder` or is the folder, after both are resolved
    // (symbolic links followed, "." and ".." removed).
    static bool isInside(const std::string& path, const std::string& folder);
};

} // namespace hs
