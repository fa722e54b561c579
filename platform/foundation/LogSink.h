#pragma once
// Where the console log's lines go instead of standard error: a program whose
// console is kept to a rate (the stand-in service) takes the lines of the code
// it shares with the client so. Lines come masked, one call each; a test's
// capture (Log::setCapture) still comes first.
#include <functional>
#include <string>

namespace platform {

class LogSink {
public:
    // Nothing: standard error again.
    static void set(std::function<void(const std::string&)> sink);
};

} // namespace platform
