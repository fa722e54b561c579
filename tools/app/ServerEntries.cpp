/*
 * Turns "name=value" text, given alone or as the lines of a file, into settings held by other
 * classes. A file's lines go one by one through the same routine as a single entry, so both follow
 * one set of rules. No state is kept here; the first bad line ends the work with a message for the
 * caller.
 */
#include "ServerEntries.h"

#include "clients/resources/StoreLookupClient.h"
#include "core/ClassSpaceImages.h"
#include "core/ServerConfig.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/TextTrim.h"

#include <sstream>

using namespace hs;

bool ServerEntries::apply(const std::string& line, std::string& error)
{
    const size_t equals = line.find('=');
    const std::string name(platform::TextTrim::trimmed(line.substr(0, equals), " \t"));
    const int index = ServerConfig::indexOf(name);
    const std::string value(platform::TextTrim::trimmed(line.substr(equals + 1), " \t\r"));
    // The store's lookup host and the class space's picture host are no entries
    // of the server table, but are set the same way.
    if (equals != std::string::npos && name == StoreLookupClient::kEntryName) {
        StoreLookupClient::setBaseAddress(value);
        return true;
    }
    if (equals != std::string::npos && name == ClassSpaceImages::kEntryName) {
        ClassSpaceImages::setBaseAddress(value);
        return true;
    }
    // Without "=" the name above held the whole line, so the separator is tested again before the
    // index counts.
    if (equals == std::string::npos || index < 0) {
        error = "not a server entry (kName=value): " + line;
        return false;
    }
    ServerConfig::setEntry(index, value);
    return true;
}

bool ServerEntries::applyFile(const std::string& path, std::string& error)
{
    const auto text = platform::FileSystem::readFile(path);
    if (!text) {
        error = "cannot read the server entries file " + path;
        return false;
    }
    std::istringstream lines(*text);
    for (std::string line; std::getline(lines, line);) {
        const std::string trimmed(platform::TextTrim::trimmed(line, " \t\r"));
        if (trimmed.empty() || trimmed[0] == '#')
            continue;
        if (!apply(trimmed, error)) {
            // Entries from earlier lines have already taken effect and stay set.
            error = path + ": " + error;
            return false;
        }
    }
    return true;
}
