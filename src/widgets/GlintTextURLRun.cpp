/*
 * Finds web addresses with one regular expression and appends a run for each match to the caller's
 * list, leaving the runs already there; each run later colours only its own range blue.
 */
#include "widgets/GlintTextURLRun.h"

#include "platform/foundation/Regex.h"

namespace hs {

GlintTextURLRun::GlintTextURLRun()
{
    setType(URL);
    setIsResponseTouch(true);
}

void GlintTextURLRun::replaceTextWithAttributedString(platform::AttributedString& text)
{
    platform::TextAttributes a;
    a.color = platform::Color::blueColor();
    text.addAttributes(range(), a);
}

std::string GlintTextURLRun::analyzeText(
    const std::string& text, std::vector<std::shared_ptr<GlintTextBaseRun>>& runsArray)
{
    static const platform::Regex address(
        "((http[s]{0,1}|ftp)://[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/"
        "=<>]*)?)"
        "|(www.[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)",
        platform::Regex::CaseInsensitive);
    for (const auto& match : address.matches(text)) {
        auto run = std::make_shared<GlintTextURLRun>();
        run->setRange({match.range().location, match.range().length});
        run->setOriginalText(platform::Regex::groupText(text, match));
        runsArray.push_back(run);
    }
    return text;
}

} // namespace hs
