/*
 * Finds names after "@" and topics between "#" marks and appends a run for each, leaving the text
 * unchanged. Matches that overlap runs already in the array are skipped, so runs found earlier
 * take precedence.
 */
#include "widgets/GlintTextTokenRun.h"

#include "platform/foundation/Regex.h"

namespace hs {

GlintTextTokenRun::GlintTextTokenRun()
{
    setType(Token);
}

std::string GlintTextTokenRun::analyzeText(
    const std::string& text, std::vector<std::shared_ptr<GlintTextBaseRun>>& runsArray)
{
    // A name runs to the next blank or mark; a topic is closed by its second
    // "#" and never spans an emotion code "(#...)".
    static const platform::Regex token("@[^\\s@#:：,，.。;；!！?？()（）]+|#[^#\\s()（）]+#");
    const auto overlapsFound = [&](platform::TextRange range) {
        for (const auto& run : runsArray) {
            const auto found = run->range();
            // Ranges are half-open, so neighbours may touch: 2 to 5 and 5 to 9 do not overlap.
            if (range.location < found.location + found.length
                && found.location < range.location + range.length)
                return true;
        }
        return false;
    };
    // Collected apart, so each match is compared only with the runs that were there before this
    // call.
    std::vector<std::shared_ptr<GlintTextBaseRun>> tokens;
    for (const auto& match : token.matches(text)) {
        const platform::TextRange range{match.range().location, match.range().length};
        if (overlapsFound(range))
            continue;
        auto run = std::make_shared<GlintTextTokenRun>();
        run->setRange(range);
        run->setOriginalText(platform::Regex::groupText(text, match));
        tokens.push_back(run);
    }
    runsArray.insert(runsArray.end(), tokens.begin(), tokens.end());
    return text;
}

} // namespace hs
