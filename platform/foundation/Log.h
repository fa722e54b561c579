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
    // Tests capture the log lines.
    static void setCapture(std::string* sink);
};

} // namespace platform
