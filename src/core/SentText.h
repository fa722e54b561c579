#pragma once
// What an input keeps once the service took the text it sent: the words typed
// after it while it went, or the whole input when it was changed otherwise, so
// clearing a sent message never wipes what the user typed meanwhile.
#include <string>

namespace hs {

inline std::string textLeftAfterSending(const std::string& now, const std::string& sent)
{
    return now.rfind(sent, 0) == 0 ? now.substr(sent.size()) : now;
}

} // namespace hs
