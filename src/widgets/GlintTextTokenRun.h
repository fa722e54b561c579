#pragma once
// A mention ("@name") or a topic ("#topic#") of a rich text: drawn as a link,
// and reported when touched, as addresses are.
#include "widgets/GlintTextURLRun.h"

#include <string>
#include <vector>

namespace hs {

class GlintTextTokenRun : public GlintTextURLRun {
public:
    GlintTextTokenRun();

    // Appends a run for every mention and topic outside the runs already found
    // (an address may hold "@" or "#"); the text is returned unchanged.
    static std::string analyzeText(
        const std::string& text, std::vector<std::shared_ptr<GlintTextBaseRun>>& runsArray);
};

} // namespace hs
