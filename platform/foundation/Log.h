#pragma once
// The console log: plain formatted lines on standard error. Every line is passed
// through mask() so tokens, passwords, keys, "extend", "token" and "sig" values
// never reach the console.
#include <string>
#include <string_view>

namespace platform {

class Log {
public:
    static void line(std::string_view text);
    // Replaces the values of secret fields in form bodies, queries and JSON texts by "***".
    static std::string mask(std::string_view text);
    // At most the first kExcerptLimit bytes of a body or frame, cut on a character
    // boundary and marked "..." when cut: a log line costs no more than that to
    // write, however long what it tells of.
    static constexpr size_t kExcerptLimit = 2048;
    static std::string excerpt(std::string_view text);
    // Tests capture the log lines.
    static void setCapture(std::string* sink);
};

} // namespace platform
