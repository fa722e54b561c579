#include "platform/ui/TextClusters.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

// One character break iterator a thread, set on each text asked about: opening
// one loads the break rules, setting a text on it is cheap, and its answers look
// only at the text around the index (a key in a long text stays quick).
class ClusterIterator {
public:
    ClusterIterator()
    {
        UErrorCode status = U_ZERO_ERROR;
        iterator_.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            iterator_.reset();
    }

    // Null when ICU has no rules; the callers then step by code point.
    icu::BreakIterator* over(std::u16string_view text)
    {
        if (!iterator_)
            return nullptr;
        UErrorCode status = U_ZERO_ERROR;
        text_ = utext_openUChars(text_, text.data(), int64_t(text.size()), &status);
        if (U_FAILURE(status))
            return nullptr;
        iterator_->setText(text_, status);
        return U_FAILURE(status) ? nullptr : iterator_.get();
    }

    ~ClusterIterator()
    {
        iterator_.reset();
        if (text_)
            utext_close(text_);
    }

private:
    std::unique_ptr<icu::BreakIterator> iterator_;
    UText* text_ = nullptr;
};

icu::BreakIterator* clustersOf(std::u16string_view text)
{
    thread_local ClusterIterator iterator;
    return iterator.over(text);
}

bool isTrail(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

bool isLead(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

// ICU moves an index inside a surrogate pair to the pair's start before it
// answers; the answers below are asked at code point starts only, so that they
// mean what they say for every index.
std::size_t codePointStart(std::u16string_view text, std::size_t index)
{
    return index > 0 && index < text.size() && isTrail(text[index]) && isLead(text[index - 1]) ? index - 1
                                                                                               : index;
}

} // namespace

std::size_t TextClusters::before(std::u16string_view text, std::size_t index)
{
    index = std::min(index, text.size());
    if (index == 0)
        return 0;
    const std::size_t start = codePointStart(text, index);
    if (start != index)
        return startAtOrBefore(text, start);
    if (icu::BreakIterator* it = clustersOf(text)) {
        const int32_t at = it->preceding(int32_t(index));
        return at == icu::BreakIterator::DONE ? 0 : std::size_t(at);
    }
    return codePointStart(text, index - 1);
}

std::size_t TextClusters::after(std::u16string_view text, std::size_t index)
{
    if (index >= text.size())
        return text.size();
    const std::size_t start = codePointStart(text, index);
    if (icu::BreakIterator* it = clustersOf(text)) {
        const int32_t at = it->following(int32_t(start));
        return at == icu::BreakIterator::DONE ? text.size() : std::size_t(at);
    }
    return start + (start + 1 < text.size() && isLead(text[start]) && isTrail(text[start + 1]) ? 2 : 1);
}

std::size_t TextClusters::startAtOrBefore(std::u16string_view text, std::size_t index)
{
    if (index >= text.size())
        return text.size();
    const std::size_t start = codePointStart(text, index);
    if (icu::BreakIterator* it = clustersOf(text))
        return it->isBoundary(int32_t(start)) ? start : before(text, start);
    return start;
}

std::size_t TextClusters::endAtOrAfter(std::u16string_view text, std::size_t index)
{
    const std::size_t start = startAtOrBefore(text, index);
    return start == std::min(index, text.size()) ? start : after(text, start);
}

} // namespace platform
