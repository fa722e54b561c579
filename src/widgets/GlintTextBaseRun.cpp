/*
 * Default behaviour for runs that add no marks and leave drawing to others.
 */
#include "widgets/GlintTextBaseRun.h"

namespace hs {

void GlintTextBaseRun::replaceTextWithAttributedString(platform::AttributedString&) { }

bool GlintTextBaseRun::drawRunWithRect(const platform::Rect&, GlintTextView&)
{
    return false;
}

} // namespace hs
