/*
 * Keeps a UTF-16 string together with an ordered list of attribute runs that covers it without
 * gaps, and edits the two so that this stays true. A change of attributes cuts runs at both ends
 * of its range, alters the whole runs between and joins equal neighbours again. A change of text
 * builds a new run list from the runs before the range, those of the new text and the shifted
 * rest.
 */
#include "platform/render/AttributedText.h"

#include "platform/render/TextUtf.h"

#include <algorithm>

namespace platform {

namespace {
// Lives as long as the program because attributesAt returns a reference to it.
const TextStyle kNoAttributes;
}

AttributedText::AttributedText(const std::string& utf8, const TextStyle& attributes)
    : AttributedText(fromUtf16(TextUtf::toUtf16(utf8), attributes))
{
}

AttributedText AttributedText::fromUtf16(std::u16string text, const TextStyle& attributes)
{
    AttributedText result;
    result.text_ = std::move(text);
    // Empty text gets no run, so runs_ is empty exactly when the text is.
    if (!result.text_.empty())
        result.runs_.push_back({{0, result.text_.size()}, attributes});
    return result;
}

std::string AttributedText::string() const
{
    return TextUtf::toUtf8(text_);
}

TextSpan AttributedText::clip(TextSpan range) const
{
    std::size_t start = std::min(range.location, text_.size());
    // The length is compared with the room left, not added to the start, since a huge length would
    // overflow the sum. In a text of 10, {4, 100} becomes {4, 6} and {12, 3} becomes {10, 0}.
    std::size_t end = range.length > text_.size() - start ? text_.size() : start + range.length;
    return {start, end - start};
}

std::size_t AttributedText::runIndexAt(std::size_t index) const
{
    // Finds the first run starting after the index and steps back one: with starts 0, 5 and 9,
    // index 5 gives run 1. Without runs the step back would wrap around, so the index must lie
    // inside the text.
    auto it = std::upper_bound(runs_.begin(), runs_.end(), index,
        [](std::size_t i, const Run& run) { return i < run.range.location; });
    return std::size_t(it - runs_.begin()) - 1;
}

const TextStyle& AttributedText::attributesAt(std::size_t index, TextSpan* effectiveRange) const
{
    if (index >= text_.size()) {
        if (effectiveRange)
            *effectiveRange = {text_.size(), 0};
        return kNoAttributes;
    }
    const Run& run = runs_[runIndexAt(index)];
    if (effectiveRange)
        *effectiveRange = run.range;
    return run.attributes;
}

std::size_t AttributedText::splitAt(std::size_t index)
{
    // Nothing is split at the end; the run count serves as the exclusive bound of the loop in
    // edit.
    if (index >= text_.size())
        return runs_.size();
    std::size_t i = runIndexAt(index);
    Run& run = runs_[i];
    if (run.range.location == index)
        return i;
    // The tail is inserted last because the insertion may move the runs and leave `run` dangling.
    // A run {0, 10} split at 4 becomes {0, 4} and {4, 6}, and 1 is returned.
    Run tail{{index, run.range.end() - index}, run.attributes};
    run.range.length = index - run.range.location;
    runs_.insert(runs_.begin() + std::ptrdiff_t(i) + 1, std::move(tail));
    return i + 1;
}

// Makes runs maximal again after an edit. The defaulted equality compares run lists, so equal
// texts cut differently would otherwise count as different.
void AttributedText::coalesce()
{
    std::vector<Run> merged;
    merged.reserve(runs_.size());
    for (auto& run : runs_) {
        if (run.range.length == 0)
            continue;
        if (!merged.empty() && merged.back().attributes == run.attributes)
            merged.back().range.length += run.range.length;
        else
            merged.push_back(std::move(run));
    }
    runs_ = std::move(merged);
}

template<typename F>
void AttributedText::edit(TextSpan range, F&& change)
{
    range = clip(range);
    if (range.length == 0)
        return;
    // The start is split first: the second split lies further on and cannot shift `first`. For one
    // run {0, 10} and the range {3, 4}, first is 1 and last is 2, so only {3, 4} changes.
    std::size_t first = splitAt(range.location);
    std::size_t last = splitAt(range.end());
    for (std::size_t i = first; i < last; ++i)
        change(runs_[i].attributes);
    coalesce();
}

void AttributedText::setAttributes(const TextStyle& attributes, TextSpan range)
{
    edit(range, [&](TextStyle& a) { a = attributes; });
}

void AttributedText::addAttributes(const TextStyle& attributes, TextSpan range)
{
    edit(range, [&](TextStyle& a) { a.merge(attributes); });
}

void AttributedText::addAttributes(const std::vector<Layer>& layers)
{
    // The text cut wherever a run or a layer starts or ends; each piece takes the
    // attributes it has, then those of the layers over it, in their order.
    std::vector<std::size_t> cuts{0, text_.size()};
    for (const Run& run : runs_)
        cuts.push_back(run.range.location);
    std::vector<std::size_t> starting; // layers by start
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const TextSpan range = clip(layers[i].range);
        if (range.length == 0)
            continue;
        cuts.push_back(range.location);
        cuts.push_back(range.end());
        starting.push_back(i);
    }
    if (starting.empty() || text_.empty())
        return;
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    std::stable_sort(starting.begin(), starting.end(), [&](std::size_t a, std::size_t b) {
        return clip(layers[a].range).location < clip(layers[b].range).location;
    });

    std::vector<Run> pieces;
    std::vector<std::size_t> over; // layers over the current piece, in their order
    auto next = starting.begin();
    for (std::size_t c = 0; c + 1 < cuts.size(); ++c) {
        const std::size_t at = cuts[c];
        std::erase_if(over, [&](std::size_t i) { return clip(layers[i].range).end() <= at; });
        // Inserting by layer number keeps the merge order whatever the starts. With layer 0 over
        // {4, 4} and layer 1 over {2, 4}, layer 1 enters at 2, layer 0 goes in before it at 4, and
        // layer 1 is still merged last.
        for (; next != starting.end() && clip(layers[*next].range).location <= at; ++next)
            over.insert(std::upper_bound(over.begin(), over.end(), *next), *next);
        Run piece{{at, cuts[c + 1] - at}, runs_[runIndexAt(at)].attributes};
        for (std::size_t i : over)
            piece.attributes.merge(layers[i].attributes);
        pieces.push_back(std::move(piece));
    }
    runs_ = std::move(pieces);
    coalesce();
}

void AttributedText::removeAttribute(TextStyleKey key, TextSpan range)
{
    edit(range, [&](TextStyle& a) { a.remove(key); });
}

void AttributedText::setObject(const std::string& name, std::shared_ptr<void> object, TextSpan range)
{
    edit(range, [&](TextStyle& a) { a.objects[name] = object; });
}

void AttributedText::removeObject(const std::string& name, TextSpan range)
{
    edit(range, [&](TextStyle& a) { a.objects.erase(name); });
}

void AttributedText::setFont(const TextFont& font)
{
    edit({0, text_.size()}, [&](TextStyle& a) { a.font = font; });
}

void AttributedText::setColor(const TextColor& color)
{
    edit({0, text_.size()}, [&](TextStyle& a) { a.color = color; });
}

void AttributedText::replaceCharacters(TextSpan range, const std::string& utf8)
{
    range = clip(range);
    const TextStyle* attributes = &kNoAttributes;
    // Text put in at 0 without replacing anything takes the attributes of the first character; an
    // empty text gives none.
    if (range.length > 0)
        attributes = &attributesAt(range.location);
    else if (range.location > 0)
        attributes = &attributesAt(range.location - 1);
    else if (!text_.empty())
        attributes = &attributesAt(0);
    replaceCharacters(range, AttributedText(utf8, *attributes));
}

void AttributedText::replaceCharacters(TextSpan range, const AttributedText& text)
{
    range = clip(range);
    std::vector<Run> runs;
    runs.reserve(runs_.size() + text.runs_.size() + 1);
    for (const auto& run : runs_) {
        if (run.range.location >= range.location)
            break;
        runs.push_back({{run.range.location, std::min(run.range.end(), range.location) - run.range.location},
            run.attributes});
    }
    for (const auto& run : text.runs_)
        runs.push_back({{run.range.location + range.location, run.range.length}, run.attributes});
    const std::size_t shiftedEnd = range.location + text.length();
    // A run reaching across the whole range gives both a head and a tail. Replacing {4, 2} by 5
    // units in one run {0, 10} leaves {0, 4}, puts in {4, 5} and moves the tail from 6 to 9 as {9,
    // 4}.
    for (const auto& run : runs_) {
        if (run.range.end() <= range.end())
            continue;
        std::size_t start = std::max(run.range.location, range.end());
        runs.push_back({{start - range.end() + shiftedEnd, run.range.end() - start}, run.attributes});
    }
    text_.replace(range.location, range.length, text.text_);
    runs_ = std::move(runs);
    coalesce();
}

void AttributedText::insert(std::size_t index, const AttributedText& text)
{
    replaceCharacters({index, 0}, text);
}

void AttributedText::append(const AttributedText& text)
{
    replaceCharacters({text_.size(), 0}, text);
}

void AttributedText::append(const std::string& utf8, const TextStyle& attributes)
{
    append(AttributedText(utf8, attributes));
}

void AttributedText::deleteCharacters(TextSpan range)
{
    replaceCharacters(range, AttributedText());
}

AttributedText AttributedText::substring(TextSpan range) const
{
    range = clip(range);
    AttributedText result;
    result.text_ = text_.substr(range.location, range.length);
    if (range.length == 0)
        return result;
    // From the run holding the start on: a line of a long text is cut out without
    // passing over the runs before it.
    for (std::size_t i = runIndexAt(range.location); i < runs_.size(); ++i) {
        const Run& run = runs_[i];
        if (run.range.location >= range.end())
            break;
        // Runs are cut to the range and counted from its start: {0, 5} and {5, 5} cut to {3, 4}
        // give {0, 2} and {2, 2}. Neighbours that differed still differ, so no joining is needed.
        std::size_t start = std::max(run.range.location, range.location);
        std::size_t end = std::min(run.range.end(), range.end());
        if (start < end)
            result.runs_.push_back({{start - range.location, end - start}, run.attributes});
    }
    return result;
}

} // namespace platform
