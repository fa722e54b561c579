/*
 * Works out how much of an edit fits a length limit, and shows the message when it does not;
 * putting the fitted part into the field is left to the caller.
 */
#include "widgets/FieldLimit.h"

#include "widgets/OverlayHudHelper.h"

#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextClusters.h"

#include <algorithm>

using namespace platform;

namespace hs {

std::optional<std::string> FieldLimit::fitted(
    const std::string& text, Utf16Range range, const std::string& replacement, std::size_t limit)
{
    const std::size_t length = Utf16::length(text);
    // A location past the end removes nothing; the inner min keeps the unsigned subtraction from
    // wrapping.
    const std::size_t removed = std::min(range.length, length - std::min(range.location, length));
    const std::size_t kept = length - removed;
    const std::size_t inserted = Utf16::length(replacement);
    // A change that does not lengthen the text always passes (a text already past
    // the limit may still shrink).
    if (kept + inserted <= limit || inserted <= removed)
        return std::nullopt;
    // With 9 units kept and a limit of 10, room is 1: a two-unit emoji gives "", and "ab" gives
    // "a".
    const std::size_t room = limit > kept ? limit - kept : 0;
    const std::u16string units = Utf16::toUtf16(replacement);
    return Utf16::substringTo(
        replacement, TextClusters::startAtOrBefore(units, std::min(room, units.size())));
}

void FieldLimit::say(const std::string& message, View& view)
{
    OverlayHudHelper::showMsg(message, view);
    if (auto hud = ProgressHud::HUDForView(view))
        hud->setUserInteractionEnabled(false);
}

} // namespace hs
