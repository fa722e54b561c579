#pragma once
// The longest text a rich label or text view shows, and the cut that keeps a
// longer one to it. Messages and posts come from other people, up to a
// megabyte a chat frame (WebSocket::kMaxMessageSize), and nothing else bounds
// them on the way in; no one writes, or reads in a bubble or a row, a message of
// tens of thousands of characters, so what lies past the cap is left out before
// it is laid out: cut where a character (a grapheme cluster: a letter with its
// marks, an emoji sequence) ends, and marked with an ellipsis.
#include "platform/ui/AttributedString.h"

#include <cstddef>
#include <string>

namespace hs {

class ShownText {
public:
    // UTF-16 units, as the views count characters; 20,000 is ten times the
    // longest message the service stores.
    static constexpr std::size_t kMaxLength = 20000;
    // The longest text the service keeps (a message, a post, a comment), in
    // UTF-16 units: a row that shows a whole text, however many lines it takes,
    // cuts it here, so all the service passes shows whole and a longer text (an
    // older store, another server, a peer) costs a row no more.
    static constexpr std::size_t kLongestKept = 2000;
    static constexpr const char* kEllipsis = "…";

    // The last character boundary of `text` at or before `at` (`at` past the end: the end).
    static std::size_t boundaryBefore(const std::u16string& text, std::size_t at);
    // `text` itself when it is no longer than `maxLength`, else its characters
    // up to the last boundary that leaves room for the ellipsis, then the
    // ellipsis: never longer than `maxLength`, so a text cut once is not cut again.
    static std::string cut(const std::string& text, std::size_t maxLength = kMaxLength);
    // The same for attributed text: runs keep their attributes where they fall
    // within the kept part; the ellipsis takes the font and colour of the last
    // kept character.
    static platform::AttributedString cut(
        const platform::AttributedString& text, std::size_t maxLength = kMaxLength);
};

} // namespace hs
