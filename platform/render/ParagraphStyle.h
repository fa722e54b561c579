#pragma once
// How a paragraph is aligned, broken into lines and spaced.
namespace platform {

// Numbered as the platform's labels number them.
enum class LineBreakMode {
    WordWrap = 0,
    CharWrap = 1,
    Clip = 2,
    TruncateHead = 3,
    TruncateTail = 4,
    TruncateMiddle = 5,
};

// Numbered as the platform's labels number them (centre 1, right 2).
enum class TextAlignment {
    Left = 0,
    Center = 1,
    Right = 2,
    Justified = 3,
    Natural = 4,
};

struct ParagraphStyle {
    TextAlignment alignment = TextAlignment::Natural;
    LineBreakMode lineBreakMode = LineBreakMode::WordWrap;
    double lineSpacing = 0;  // extra points between lines
    bool operator==(const ParagraphStyle&) const = default;
};

} // namespace platform
