#pragma once
// Characters as the eye sees them (grapheme clusters): an emoji with its skin
// tone, a flag, a family joined by zero-width joiners, a letter with its
// combining accents. The caret stops only between them and deleting takes a
// whole one, so no edit leaves half a picture or a dangling joiner. Indexes are
// UTF-16 units.
#include <cstddef>
#include <string_view>

namespace platform {

class TextClusters {
public:
    // The start of the cluster before `index` (0 at the start).
    static std::size_t before(std::u16string_view text, std::size_t index);
    // The end of the cluster at `index` (the text's length at the end).
    static std::size_t after(std::u16string_view text, std::size_t index);
    // `index` when a cluster starts there, else the start of the cluster holding it.
    static std::size_t startAtOrBefore(std::u16string_view text, std::size_t index);
    // `index` when a cluster starts there, else the end of the cluster holding it.
    static std::size_t endAtOrAfter(std::u16string_view text, std::size_t index);
};

} // namespace platform
