#pragma once
// One recognised piece of a rich text (an emoji or a web address) with its
// place in the analysed text. Runs mark their characters in the attributed
// text that the rich text view lays out.
#include "platform/ui/AttributedString.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <string>

namespace hs {

class GlintTextView;

class GlintTextBaseRun : public std::enable_shared_from_this<GlintTextBaseRun> {
public:
    enum Type : int { URL = 0, Emoji = 1, Token = 2 };

    virtual ~GlintTextBaseRun() = default;

    bool isResponseTouch() const { return isResponseTouch_; }
    void setIsResponseTouch(bool on) { isResponseTouch_ = on; }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    const std::string& originalText() const { return originalText_; }
    void setOriginalText(const std::string& text) { originalText_ = text; }
    const platform::Font& originalFont() const { return originalFont_; }
    void setOriginalFont(const platform::Font& font) { originalFont_ = font; }
    platform::TextRange range() const { return range_; }
    void setRange(platform::TextRange range) { range_ = range; }

    // Puts the run's marks into the text (the view finds a run again by its range).
    virtual void replaceTextWithAttributedString(platform::AttributedString& text);
    // Draws the run in `rect` of the view; true when the run drew itself.
    virtual bool drawRunWithRect(const platform::Rect& rect, GlintTextView& view);

private:
    bool isResponseTouch_ = false;
    int type_ = URL;
    std::string originalText_;
    platform::Font originalFont_;
    platform::TextRange range_;
};

} // namespace hs
