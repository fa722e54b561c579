#pragma once
// Text with attributes over spans of it. Indexes and ranges count UTF-16 code
// units, as the rest of the system counts characters. Ranges that reach past
// the end are clipped to the text.
#include "platform/render/TextGeometry.h"
#include "platform/render/TextStyle.h"

#include <string>
#include <vector>

namespace platform {

class AttributedText {
public:
    // A maximal span whose characters share their attributes.
    struct Run {
        TextSpan range;
        TextStyle attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedText() = default;
    explicit AttributedText(const std::string& utf8, const TextStyle& attributes = {});
    static AttributedText fromUtf16(std::u16string text, const TextStyle& attributes = {});

    std::string string() const; // UTF-8
    const std::u16string& utf16() const { return text_; }
    std::size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

    const std::vector<Run>& runs() const { return runs_; }
    // The attributes at `index` (empty past the end); `effectiveRange` gets the run's range.
    const TextStyle& attributesAt(std::size_t index, TextSpan* effectiveRange = nullptr) const;

    void setAttributes(const TextStyle& attributes, TextSpan range);
    void addAttributes(const TextStyle& attributes, TextSpan range);
    // Layers of attributes, each merged over the text and the layers before it:
    // what addAttributes gives called layer after layer, in one pass (one call
    // a layer would pass over every run for each, slow on long texts of many runs).
    struct Layer {
        TextStyle attributes;
        TextSpan range;
    };
    void addAttributes(const std::vector<Layer>& layers);
    void removeAttribute(TextStyleKey key, TextSpan range);
    void setObject(const std::string& name, std::shared_ptr<void> object, TextSpan range);
    void removeObject(const std::string& name, TextSpan range);
    // Sets the font (or colour) over the whole text.
    void setFont(const TextFont& font);
    void setColor(const TextColor& color);

    // New plain characters take the attributes of the first replaced character,
    // or of the character before when nothing is replaced.
    void replaceCharacters(TextSpan range, const std::string& utf8);
    void replaceCharacters(TextSpan range, const AttributedText& text);
    void insert(std::size_t index, const AttributedText& text);
    void append(const AttributedText& text);
    void append(const std::string& utf8, const TextStyle& attributes = {});
    void deleteCharacters(TextSpan range);
    AttributedText substring(TextSpan range) const;

    bool operator==(const AttributedText&) const = default;

private:
    TextSpan clip(TextSpan range) const;
    std::size_t runIndexAt(std::size_t index) const;
    // Splits the run holding `index` so that a run starts there; returns that run's index.
    std::size_t splitAt(std::size_t index);
    template<typename F>
    void edit(TextSpan range, F&& change);
    void coalesce();

    std::u16string text_;
    std::vector<Run> runs_; // cover the text without gaps, in order
};

} // namespace platform
