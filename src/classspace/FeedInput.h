#pragma once
// The text rules and the keyboard swap the feeds and the comments page share.
#include <cstdint>
#include <memory>
#include <string>

namespace hs {

class FaceBoard;
class MessageInputView;

class FeedInput {
public:
    // The text without U+2006 (six-per-em space), which moods and comments do not keep.
    static std::string withoutSixPerEmSpaces(std::string text);
    // True when the text is empty or holds only characters of `blanks`.
    static bool isBlank(const std::string& text, const char* blanks);
    // The bar's text takes the emoji board (faces) or the system keyboard, and the focus.
    static void switchInput(MessageInputView& bar, const std::shared_ptr<FaceBoard>& board, uint64_t inputType);
};

} // namespace hs
