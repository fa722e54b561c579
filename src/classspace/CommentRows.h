#pragma once
// The comment rows of the comments pages: the author's avatar ("user" until it
// has come) and name, the time near the row's right end, and the text with its
// emotion codes drawn as pictures. The views are made once per reused cell and
// found again by tag, so a reused row shows only its new comment.
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/ShownText.h"

#include <cstddef>
#include <string>

namespace hs {

class CommentRows {
public:
    static constexpr const char* kReuseIdentifier = "reuseIdentifier";
    static constexpr double kTextWidth = 250;
    // The most of a comment a row shows and measures, in UTF-16 units: the
    // longest text the service keeps, so every comment it passes shows whole.
    static constexpr std::size_t kMaxShownLength = ShownText::kLongestKept;
    enum Tag { kAvatarTag = 1, kNameTag = 2, kTimeTag = 3, kTextTag = 4 };

    // One comment as a row shows it.
    struct Comment {
        std::string name;
        std::string profileUrl;
        std::string time;
        std::string text;
    };

    // Where a page puts the parts and how it measures the text.
    struct Layout {
        double avatarSize = 40;
        double textLeft = 60; // the name and the text
        // Emotion codes count as this text when measured ("": as they stand).
        const char* emotionStandIn = "";
        double textPadding = 5; // below the measured text
        // The time starts this far left of the row's right edge, sized to its
        // text (and moved left only when it would run past the row's end).
        double timeInset = 100;
    };

    // A reused row of the table, or a new one.
    static platform::TableViewCell::Ptr cell(platform::TableView& table, const Layout& layout);
    static void fill(
        platform::TableViewCell& cell, const Comment& comment, double tableWidth, const Layout& layout);
    // What a row shows of a comment's text: cut to kMaxShownLength (ShownText).
    static std::string shownText(const std::string& text);
    // The text with every emotion code of the community ("(#微笑)") written as
    // the token of its picture, which the rich text view draws; other text,
    // and codes without a picture, stay as they are.
    static std::string withEmotionPictures(const std::string& text);
    // The row height of a text: measured in 14 points with emotion codes as
    // `standIn`, wrapped at kTextWidth, or as the row's text view draws it
    // where that is higher, plus 60.
    static double rowHeight(const std::string& text, const std::string& standIn);
};

} // namespace hs
