#pragma once
// How a paragraph is aligned, broken into lines and spaced.
namespace platform {

struct ParagraphStyle {
    // Numbered as the platform's labels number them (centre 1, right 2).
    enum class Alignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };
    // Numbered as the platform's labels number them.
    enum class LineBreak {
        WordWrap = 0,
        CharWrap = 1,
        Clip = 2,
        TruncateHead = 3,
        TruncateTail = 4,
        TruncateMiddle = 5
    };

    Alignment alignment = Alignment::Natural;
    LineBreak lineBreakMode = LineBreak::WordWrap;
    double lineSpacing = 0; // extra points between lines
    bool operator==(const ParagraphStyle&) const = default;
};

} // namespace platform
