#pragma once
// A short plain text (as stored and sent: emoji codes, not tokens) drawn with
// its emoji as inline pictures and its web addresses in blue; touches on an
// address are reported to the delegate. Lines are laid out one after the other,
// each the font's height plus `lineSpacing` below the last, whatever the
// pictures; lines beyond the bottom edge are laid out but not seen. Touches
// off the addresses go on to the view's superview (a row selects by its text).
// Everything derived is rebuilt from text, font, colour and spacing once per
// change of them or of the bounds: at the next layout pass, or sooner when the
// lines, pictures or touch areas are asked for.
#include "widgets/GlintTextBaseRun.h"
#include "widgets/ShownText.h"

#include "platform/ui/TextLinesView.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {
class ImageView;
}

namespace hs {

class GlintTextView;

class GlintTextViewDelegate {
public:
    virtual ~GlintTextViewDelegate() = default;
    virtual void richTextViewTouchBeginRun(GlintTextView&, GlintTextBaseRun&) { }
    virtual void richTextViewTouchEndRun(GlintTextView&, GlintTextBaseRun&) { }
};

class GlintTextView : public platform::TextLinesView {
public:
    // The platform's distance from the baseline to a picture's lower edge, beyond the descent.
    static constexpr double kPictureDrop = 1.39167476;

    GlintTextView();
    explicit GlintTextView(const platform::Rect& frame);

    // Texts set are cut to this many UTF-16 units (ShownText), so a message of a
    // megabyte from someone else is not laid out whole; applies to texts set after.
    std::size_t maxShownLength() const { return maxShownLength_; }
    void setMaxShownLength(std::size_t length) { maxShownLength_ = length; }
    // Off: lines that would start below the bottom edge are not laid out (a
    // row that shows its text only as far as its height). On by default: a
    // text view measured at no height lays out every line.
    bool laysOutBelowBounds() const { return laysOutBelowBounds_; }
    void setLaysOutBelowBounds(bool on);
    // Mentions ("@name") and topics ("#topic#") drawn and reported as links
    // too (off by default: most texts are messages, where they mean nothing).
    bool detectsMentionsAndTopics() const { return detectsTokens_; }
    void setDetectsMentionsAndTopics(bool on);
    const std::string& text() const { return text_; }
    void setText(const std::string& text);
    const platform::Font& font() const { return font_; }
    void setFont(const platform::Font& font);
    const platform::Color& textColor() const { return textColor_; }
    void setTextColor(const platform::Color& color);
    float lineSpacing() const { return lineSpacing_; }
    void setLineSpacing(float spacing);
    void setDelegage(std::weak_ptr<GlintTextViewDelegate> delegate) { delegage_ = std::move(delegate); }
    std::shared_ptr<GlintTextViewDelegate> delegage() const { return delegage_.lock(); }

    // Emoji runs first, then address runs; the text with every token a blank.
    std::string analyzeText(const std::string& text);
    const std::vector<std::shared_ptr<GlintTextBaseRun>>& richTextRunsArray() const { return runs_; }
    // Hit rectangles of the runs that answer touches, from the last layout.
    const std::vector<std::pair<platform::Rect, std::shared_ptr<GlintTextBaseRun>>>&
    richTextRunRectDic() const
    {
        laidOut();
        return runRects_;
    }
    const std::string& textAnalyzed() const { return textAnalyzed_; }
    // A picture in `rect`, for the runs that draw themselves.
    void drawPicture(const platform::Rect& rect, platform::ImagePtr image);
    const std::vector<std::shared_ptr<platform::ImageView>>& pictureViews() const
    {
        laidOut();
        return pictureViews_;
    }
    // How far down from the top the lines and pictures reach, as drawn.
    double contentHeight() const;
    // How far down a view `width` wide set up as `like` is (font, line
    // spacing, mentions and topics, shown length) draws `text`: its
    // contentHeight, as far as the lines that end within `heightLimit` (0 or
    // less: every line); a view of that height that lays out nothing below its
    // bounds draws those lines and no more. A row measures its text with this, never with
    // the plain text measure: the lines here are the font's height plus the
    // spacing apart, and pictures take a character's room, so a height
    // measured otherwise drew its last lines under what follows the text.
    static double measure(const GlintTextView& like, const std::string& text, double width, double heightLimit = 0);
    // The width of the widest line as drawn, its pictures included and the
    // blanks hanging at its end left out (at a wrap, and before a line end
    // where they would wrap it): the narrowest bounds that lay the text out in
    // the same lines. A picture takes its room as a character does, and never
    // hangs past the edge.
    double widestLine() const
    {
        laidOut();
        return widestLine_;
    }
    // Lines of the layout: (characters, baseline origin).
    const std::vector<PlacedLine>& lines() const
    {
        laidOut();
        return placedLines();
    }

    void setNeedsDisplay() override;
    void layoutSubviews() override;
    void touchesBegan(const platform::Touch& touch) override;
    void touchesEnded(const platform::Touch& touch) override;
    void touchesMoved(const platform::Touch& touch) override;
    void touchesCancelled(const platform::Touch& touch) override;

    std::string displayText() const override { return text_; }

private:
    void relayout();
    // Lays out now when a change or new bounds are still to be laid out.
    void laidOut() const;
    // Reports the runs under the touch; false when none answered.
    template<class F>
    bool reportRuns(const platform::Touch& touch, F report);

    std::size_t maxShownLength_ = ShownText::kMaxLength;
    bool detectsTokens_ = false;
    bool laysOutBelowBounds_ = true;
    std::string text_;
    platform::Font font_ = platform::Font::systemFont(12);
    platform::Color textColor_ = platform::Color::black();
    float lineSpacing_ = 1.5f;
    std::vector<std::shared_ptr<GlintTextBaseRun>> runs_;
    std::vector<std::pair<platform::Rect, std::shared_ptr<GlintTextBaseRun>>> runRects_;
    std::string textAnalyzed_;
    std::weak_ptr<GlintTextViewDelegate> delegage_;
    // The touch under way began on an address run (and is not passed on).
    bool touchOnRun_ = false;
    // Kept and reused: adding or removing one asks for layout again.
    std::vector<std::shared_ptr<platform::ImageView>> pictureViews_;
    size_t picturesShown_ = 0;
    double widestLine_ = 0;
    // The bounds of the last layout; nothing after a change still to be laid out.
    std::optional<platform::Rect> laidOutIn_;
};

} // namespace hs
