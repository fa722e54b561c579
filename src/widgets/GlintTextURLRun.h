#pragma once
// A web address of a rich text: blue, and reported when touched.
#include "widgets/GlintTextBaseRun.h"

#include <string>
#include <vector>

namespace hs {

class GlintTextURLRun : public GlintTextBaseRun {
public:
    GlintTextURLRun();

    void replaceTextWithAttributedString(platform::AttributedString& text) override;

    // Appends a run for every address (with a scheme or "www."); the text is returned unchanged.
    static std::string analyzeText(
        const std::string& text, std::vector<std::shared_ptr<GlintTextBaseRun>>& runsArray);
};

} // namespace hs
