#pragma once
// Internal to the text layout: justified lines, spread as text engines spread
// them. Include only from .cpp files.
#include <pango/pango.h>

#include <string>

namespace platform {

struct TextLayoutState;

// Whether `c` is a Chinese or Japanese character or mark, between which a
// justified line may open up (none of them waits for a blank to part words).
bool opensUpInJustifiedLines(gunichar c);

// Fills out to `width` (pango units) every line of the state's layout that
// wraps into the next one: the room left is shared out alike among the line's
// blanks and the gaps beside its Chinese and Japanese characters. The last
// line of a paragraph, a line ended by a forced break (U+2028, U+000B, U+000C,
// U+0085) and a line with nowhere to open up (one word) keep their width.
// Pango's own justification gives all the room to the blanks alone, so a
// Chinese line with one blank showed a gap of a character or more there, and
// it also filled out lines ended by a forced break.
void justifyLines(TextLayoutState& state, int width);

} // namespace platform
