/*
 * Turns emoji codes and bracketed tokens into picture runs. The text is first normalised to
 * tokens, then scanned once in UTF-16, with each known token shrunk to one blank. The ranges refer
 * to the returned text, so that text must be laid out, not the input.
 */
#include "widgets/GlintTextEmojiRun.h"

#include "widgets/EmojiManager.h"
#include "widgets/GlintTextView.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/Image.h"

#include <algorithm>

namespace hs {

GlintTextEmojiRun::GlintTextEmojiRun()
{
    setType(Emoji);
    setIsResponseTouch(false);
}

bool GlintTextEmojiRun::drawRunWithRect(const platform::Rect& rect, GlintTextView& view)
{
    // The token, brackets included, is the picture's file name without its extension.
    view.drawPicture(rect, platform::Image::named(originalText() + ".png"));
    return true;
}

const std::map<std::string, std::string>& GlintTextEmojiRun::emojiTable()
{
    return EmojiManager::sharedInstance().emojiTable();
}

std::string GlintTextEmojiRun::replaceEmojiText(const std::string& text)
{
    return EmojiManager::sharedInstance().replaceEmojiText(text);
}

std::vector<std::string> GlintTextEmojiRun::emojiStringArray()
{
    std::vector<std::string> tokens;
    for (const auto& [code, token] : emojiTable())
        tokens.push_back(token);
    return tokens;
}

std::string GlintTextEmojiRun::analyzeText(
    const std::string& text, std::vector<std::shared_ptr<GlintTextBaseRun>>& runsArray)
{
    const std::u16string s = platform::Utf16::toUtf16(replaceEmojiText(text));
    std::vector<std::u16string> tokens;
    for (const auto& token : emojiStringArray())
        tokens.push_back(platform::Utf16::toUtf16(token));
    std::u16string out, pending;
    // Units dropped so far by replacing tokens with single blanks. Runs already in the array are
    // not shifted by it.
    size_t shrink = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c != u'[' && pending.empty()) {
            out += c;
            continue;
        }
        if (c == u'[' && !pending.empty()) {
            out += pending; // a new "[" starts the token again
            pending.clear();
        }
        pending += c;
        // Reaching the end of the text also falls through, so an unclosed "[" is written out
        // instead of lost.
        if (c != u']' && i + 1 < s.size())
            continue;
        if (std::find(tokens.begin(), tokens.end(), pending) != tokens.end()) {
            auto run = std::make_shared<GlintTextEmojiRun>();
            // With "[ab]" as a token, "x[ab]y[ab]" becomes "x y ": the first run is at 4 + 1 - 0 -
            // 4 = 1, the second at 9 + 1 - 3 - 4 = 3.
            run->setRange({i + 1 - shrink - pending.size(), 1});
            run->setOriginalText(platform::Utf16::fromUtf16(pending));
            runsArray.push_back(run);
            out += u' ';
            shrink += pending.size() - 1;
        } else {
            out += pending;
        }
        pending.clear();
    }
    return platform::Utf16::fromUtf16(out);
}

} // namespace hs
