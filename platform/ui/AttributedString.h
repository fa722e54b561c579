#pragma once
// Text with attributes over ranges. Ranges count UTF-16 units, as the
// platform's do; later attributes override earlier ones where they overlap.
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"

#include <optional>
#include <string>
#include <vector>

namespace platform {

enum class TextAlignment { Left, Center, Right, Justified, Natural };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

struct TextRange {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const TextRange&) const = default;
};

// A box reserved in a line for something its owner places there (an inline
// picture drawn as a view of its own); the text draws nothing in it.
struct InlineBox {
    double ascent = 0; // above the baseline
    double descent = 0; // below the baseline
    double width = 0;
    bool operator==(const InlineBox&) const = default;
};

struct TextAttributes {
    std::optional<Font> font;
    std::optional<Color> color;
    std::optional<Color> backgroundColor;
    std::optional<Color> shadowColor;
    Size shadowOffset;
    bool underline = false;
    std::string link;
    ImagePtr attachment; // an inline picture (emoji) in place of the character
    Size attachmentSize;
    std::optional<InlineBox> inlineBox;
    std::optional<TextAlignment> alignment;
    double lineSpacing = 0;

    // `other`'s values where it has them, else this one's.
    TextAttributes merged(const TextAttributes& other) const;
};

class AttributedString {
public:
    struct Run {
        TextRange range;
        TextAttributes attributes;
    };

    AttributedString() = default;
    explicit AttributedString(std::string text, const TextAttributes& attributes = {});

    const std::string& string() const { return text_; }
    size_t length() const { return length_; } // UTF-16 units, kept as the text grows
    bool empty() const { return text_.empty(); }
    const std::vector<Run>& runs() const { return runs_; }

    void append(const AttributedString& other);
    void appendText(const std::string& text, const TextAttributes& attributes = {});
    // Ranges beyond the end are cut to it.
    void addAttributes(TextRange range, const TextAttributes& attributes);
    // The attributes in effect at a UTF-16 index.
    TextAttributes attributesAt(size_t index) const;

    bool operator==(const AttributedString& other) const { return text_ == other.text_; }

    // UTF-16 length of UTF-8 text.
    static size_t utf16Length(const std::string& text);

private:
    std::string text_;
    size_t length_ = 0;
    std::vector<Run> runs_;
};

} // namespace platform
