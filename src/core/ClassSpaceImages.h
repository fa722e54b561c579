#pragma once
// Where the class space keeps its users' header pictures: port 8100 of the
// deployment's image host, unless the program's server entries name another
// base ("kClassSpaceImageBaseURL": the stand-in service gives its own, and
// tests a closed loopback port), since that host is no entry of the server
// table.
#include <string>

namespace hs {

class ClassSpaceImages {
public:
    static constexpr const char* kEntryName = "kClassSpaceImageBaseURL";

    // "scheme://host:port" of the pictures; "" goes back to the deployment's host.
    static void setBaseAddress(std::string base);
    static std::string baseAddress();
    // The middle-sized header picture of the user `name`.
    static std::string headerOf(const std::string& name);
};

} // namespace hs
