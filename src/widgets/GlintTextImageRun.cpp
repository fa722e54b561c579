#include "widgets/GlintTextImageRun.h"

#include "platform/ui/TextLayout.h"

namespace hs {

platform::InlineBox GlintTextImageRun::box() const
{
    const double ascender = platform::TextLayout::ascender(originalFont());
    const double descender = platform::TextLayout::descender(originalFont());
    return {kScale * ascender, kScale * descender, kScale * (ascender - descender)};
}

void GlintTextImageRun::replaceTextWithAttributedString(platform::AttributedString& text)
{
    // The analysed text already holds one blank for the run; it takes the box.
    platform::TextAttributes a;
    a.inlineBox = box();
    text.addAttributes(range(), a);
}

} // namespace hs
