#pragma once
// An emoji of a rich text: the token's picture over a blank.
#include "widgets/GlintTextImageRun.h"

#include <map>
#include <string>
#include <vector>

namespace hs {

class GlintTextEmojiRun : public GlintTextImageRun {
public:
    GlintTextEmojiRun();

    // Draws the bundle picture of the token (nothing when it is missing); always true.
    bool drawRunWithRect(const platform::Rect& rect, GlintTextView& view) override;

    // Codes become tokens; every token becomes one blank and a run at it. A
    // bracketed word that is no token stays as it is.
    static std::string analyzeText(
        const std::string& text, std::vector<std::shared_ptr<GlintTextBaseRun>>& runsArray);
    // Every token (the pictures' names).
    static std::vector<std::string> emojiStringArray();
    // The shared emoji table (code to token) as rich texts, labels and markup read it.
    static const std::map<std::string, std::string>& emojiTable();
    // Every code replaced by its token, in the shared table's order.
    static std::string replaceEmojiText(const std::string& text);
};

} // namespace hs
