#pragma once
// A label that lays attributed text out line by line, colours web addresses
// (and phone numbers where the device can call) as links, draws inline pictures
// over the placeholders of parsed markup (MarkupParser) and offers a long-press
// menu. Links are shown, not followed. Every change (text, font, colour,
// alignment, detection, size) is laid out once: sizing the text and placing it
// in the size found share one layout, made when first needed.
#include "widgets/InlayImagePlacement.h"
#include "widgets/ShownText.h"

#include "platform/ui/TextLayout.h"
#include "platform/ui/TextLinesView.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class GestureRecognizer;
class ImageView;
class LongPressGestureRecognizer;
} // namespace platform

namespace hs {

class InlayLabel;

// A found or added link: its characters and the address it names ("" when the
// text makes no valid address).
struct InlayLink {
    platform::TextRange range;
    std::string url;
    bool operator==(const InlayLink&) const = default;
};

class InlayLabelDelegate {
public:
    virtual ~InlayLabelDelegate() = default;
    // Declared for the screens; the label never asks it.
    virtual bool attributedLabel(InlayLabel&, const InlayLink&) { return false; }
    // The link's colour (nothing: the label's link colour); may change the underline style.
    virtual std::optional<platform::Color> colorForLink(const InlayLink&, int* /*underlineStyle*/)
    {
        return std::nullopt;
    }
};

class InlayLabel : public platform::TextLinesView {
public:
    // The platform's text-checking types.
    static constexpr std::uint64_t kCheckingTypeLink = 32;
    static constexpr std::uint64_t kCheckingTypePhoneNumber = 2048;
    static constexpr double kLongPressDuration = 1.0;
    static constexpr const char* kForwardTitle = "转发";
    static constexpr const char* kCopyTitle = "拷贝";
    static constexpr const char* kDeleteTitle = "删除";

    InlayLabel();
    explicit InlayLabel(const platform::Rect& frame);
    ~InlayLabel() override;

    // --- text
    // Texts set are cut to this many UTF-16 units (ShownText), so a message of a
    // megabyte from someone else is not laid out whole; applies to texts set after.
    std::size_t maxShownLength() const { return maxShownLength_; }
    void setMaxShownLength(std::size_t length) { maxShownLength_ = length; }
    const std::string& text() const { return text_; }
    // Line ends "\r\n" become "\n"; blanks and line ends at both ends go.
    void setText(const std::string& text);
    platform::AttributedString attributedText() const;
    void setAttributedText(const platform::AttributedString& text);
    // The text with its pictures (in ascending order of location) and the one added link.
    void setAttString(const platform::AttributedString& text, std::vector<InlayImageSpec> images);
    const std::vector<InlayImageSpec>& images() const { return images_; }
    void setImages(std::vector<InlayImageSpec> images)
    {
        images_ = std::move(images);
        changed();
    }

    // --- looks
    const platform::Font& font() const { return font_; }
    void setFont(const platform::Font& font);
    const platform::Color& textColor() const { return textColor_; }
    void setTextColor(const platform::Color& color);
    const std::optional<platform::Color>& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const platform::Color& color)
    {
        highlightedTextColor_ = color;
        changed();
    }
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool highlighted);
    platform::TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(platform::TextAlignment alignment);
    platform::LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(platform::LineBreakMode mode);
    // Kept for the screens; layout shows every line and does not shrink the font.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool on);

    bool underlineLinks() const { return underlineLinks_; }
    void setUnderlineLinks(bool on)
    {
        underlineLinks_ = on;
        changed();
    }
    bool centerVertically() const { return centerVertically_; }
    void setCenterVertically(bool on);
    bool onlyCatchTouchesOnLinks() const { return onlyCatchTouchesOnLinks_; }
    void setOnlyCatchTouchesOnLinks(bool on) { onlyCatchTouchesOnLinks_ = on; }
    bool extendBottomToFit() const { return extendBottomToFit_; }
    void setExtendBottomToFit(bool on);
    const platform::Color& linkColor() const { return linkColor_; }
    void setLinkColor(const platform::Color& color)
    {
        linkColor_ = color;
        changed();
    }
    const platform::Color& highlightedLinkColor() const { return highlightedLinkColor_; }
    void setHighlightedLinkColor(const platform::Color& color)
    {
        highlightedLinkColor_ = color;
        changed();
    }
    std::uint64_t automaticallyAddLinksForType() const { return linkTypes_; }
    void setAutomaticallyAddLinksForType(std::uint64_t types);
    void setDelegate(std::weak_ptr<InlayLabelDelegate> delegate)
    {
        delegate_ = std::move(delegate);
        changed();
    }
    std::shared_ptr<InlayLabelDelegate> delegate() const { return delegate_.lock(); }

    // --- links
    void addCustomLink(const std::string& url, platform::TextRange range);
    void removeAllCustomLinks();
    const std::vector<InlayLink>& customLinks() const { return customLinks_; }
    // The attributed text with every detected and added link coloured; nothing without text.
    std::optional<platform::AttributedString> attributedTextWithLinks() const;
    std::optional<InlayLink> linkAtCharacterIndex(size_t index) const;
    std::optional<InlayLink> linkAtPoint(platform::Point point) const;

    // --- layout as last done
    platform::Rect drawingRect() const
    {
        laidOut();
        return drawingRect_;
    }
    const std::vector<platform::TextLayoutLine>& lines() const
    {
        laidOut();
        return lines_;
    }
    // The picture views over the placeholders, in the order of `images()`.
    const std::vector<std::shared_ptr<platform::ImageView>>& pictureViews() const
    {
        laidOut();
        return pictureViews_;
    }

    // The suggested frame size for `size` plus one, floored; zero without text.
    platform::Size sizeThatFits(platform::Size size) const override;
    void setNeedsDisplay() override;
    void layoutSubviews() override;
    platform::View* hitTest(platform::Point point) override;

    // --- menu
    void showMenu(platform::Point point);
    bool canBecomeFirstResponder() const override { return true; }
    void forWard();
    // Puts the text on the general pasteboard, each picture as its emoji code.
    void copy();
    void deleteMessage();

    std::string displayText() const override { return text_; }

private:
    void setUp();
    void longPressAction(platform::GestureRecognizer& recognizer);
    void rebuildFromText();
    void relayout();
    // Something shown changed: the layout is made again when next needed.
    void changed();
    // Lays out now when a change or new bounds are still to be laid out.
    void laidOut() const;
    // The layout of the text as shown (links coloured, highlighted), made once per change.
    const platform::TextLayout* textLayout() const;
    void colourLink(platform::AttributedString& text, const InlayLink& link) const;
    std::vector<InlayLink> detectedLinks() const;
    platform::TextAttributes baseAttributes() const;

    std::size_t maxShownLength_ = ShownText::kMaxLength;
    std::string text_;
    platform::AttributedString attributedText_;
    platform::Font font_ = platform::Font::systemFont(17);
    platform::Color textColor_ = platform::Color::black();
    std::optional<platform::Color> highlightedTextColor_;
    bool highlighted_ = false;
    platform::TextAlignment alignment_ = platform::TextAlignment::Left;
    platform::LineBreakMode lineBreakMode_ = platform::LineBreakMode::TruncateTail;
    int numberOfLines_ = 1;
    bool adjustsFontSize_ = false;

    std::vector<InlayLink> customLinks_;
    std::vector<InlayImageSpec> images_;
    bool underlineLinks_ = true;
    bool centerVertically_ = false;
    bool onlyCatchTouchesOnLinks_ = false;
    bool extendBottomToFit_ = false;
    platform::Color linkColor_ = platform::Color::blueColor();
    platform::Color highlightedLinkColor_ = platform::Color::white(0.4, 0.3);
    std::uint64_t linkTypes_ = kCheckingTypeLink;
    std::weak_ptr<InlayLabelDelegate> delegate_;

    platform::Rect drawingRect_;
    std::vector<platform::TextLayoutLine> lines_;
    std::vector<std::shared_ptr<platform::ImageView>> pictureViews_;
    std::shared_ptr<platform::LongPressGestureRecognizer> longPress_;
    // The bounds of the last layout; nothing after a change still to be laid out.
    std::optional<platform::Rect> laidOutIn_;
    // The text as shown and its layout; none after a change.
    mutable std::optional<platform::AttributedString> shownText_;
    mutable std::unique_ptr<platform::TextLayout> layout_;
};

} // namespace hs
