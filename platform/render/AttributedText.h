#pragma once
// Text with attributes over spans of it. Indexes and ranges count UTF-16 code
// units, as the rest of the system counts characters. Ranges that reach past
// the end are clipped to the text.
#include "platform/render/TextAttributes.h"
#include "platform/render/TextGeometry.h"

#include <string>
#include <vector>

namespace platform {

class AttributedText {
public:
    // A maximal span whose characters share their attributes.
    struct Run {
        TextRange range;
        TextAttributes attributes;
        bool operator==(const Run&) const = default;
    };

    AttributedText() = default;
    explicit AttributedText(const std::string& utf8, const TextAttributes& attributes = {});
    static AttributedText fromUtf16(std::u16string text, const TextAttributes& attributes = {});

    std::string string() const;  // UTF-8
    const std::u16string& utf16() const { return text_; }
    std::size_t length() const { return text_.size(); }
    bool empty() const { return text_.empty(); }

    const std::vector<Run>& runs() const { return runs_; }
    // The attributes at `index` (empty past the end); `effectiveRange` gets the run's range.
    const TextAttributes& attributesAt(std::size_t index, TextRange* effectiveRange = nullptr) const;

    void setAttributes(const TextAttributes& attributes, TextRange range);
    void addAttributes(const TextAttributes& attributes, TextRange range);
    void removeAttribute(TextAttributeKey key, TextRange range);
    void setObject(const std::string& name, std::shared_ptr<void> object, TextRange range);
    void removeObject(const std::string& name, TextRange range);
    // Sets the font (or colour) over the whole text.
    void setFont(const TextFont& font);
    void setColor(const TextColor& color);

    // New plain characters take the attributes of the first replaced character,
    // or of the character before when nothing is replaced.
    void replaceCharacters(TextRange range, const std::string& utf8);
    void replaceCharacters(TextRange range, const AttributedText& text);
    void insert(std::size_t index, const AttributedText& text);
    void append(const AttributedText& text);
    void append(const std::string& utf8, const TextAttributes& attributes = {});
    void deleteCharacters(TextRange range);
    AttributedText substring(TextRange range) const;

    bool operator==(const AttributedText&) const = default;

private:
    TextRange clip(TextRange range) const;
    std::size_t runIndexAt(std::size_t index) const;
    // Splits the run holding `index` so that a run starts there; returns that run's index.
    std::size_t splitAt(std::size_t index);
    template <typename F> void edit(TextRange range, F&& change);
    void coalesce();

    std::u16string text_;
    std::vector<Run> runs_;  // cover the text without gaps, in order
};

} // namespace platform
