#pragma once
// Message digests on OpenSSL. Results are raw digest bytes; Hex turns them into text.
#include <string>
#include <string_view>

namespace platform {

class Digest {
public:
    static std::string md5(std::string_view data); // 16 bytes
    static std::string sha1(std::string_view data); // 20 bytes
};

} // namespace platform
