#pragma once
// Texts placed into HTML pages that the web view shows: plain texts from users
// or servers are escaped so they stay text, and a page that carries markup of
// a server declares that no script of it may run.
#include <string>
#include <string_view>

namespace hs {

class HtmlText {
public:
    // The head element that forbids every script of the page.
    static constexpr const char* kNoScriptsHead
        = "<head><meta http-equiv=\"Content-Security-Policy\" content=\"script-src 'none'\"></head>";

    // "&", "<", ">", '"' and "'" as character references.
    static std::string escape(std::string_view text);
};

} // namespace hs
