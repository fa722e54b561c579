/*
 * Shows attributed text with coloured links, inline pictures and a long-press menu. Setters that
 * alter the look store their value and drop the cached layout through changed(); the next sizing,
 * query or layout pass builds it again. textLayout() colours the links in a copy of the text and
 * lays that out, and relayout() places its lines and the picture views within the current bounds.
 * Link ranges and picture locations count UTF-16 units, so strings are converted before they are
 * searched or sliced by them.
 */
#include "widgets/InlayLabel.h"

#include "widgets/GlintTextEmojiRun.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/Application.h"
#include "platform/ui/DataDetector.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/WeakBind.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace hs {

namespace {

// All four are ASCII, and the bytes of a longer UTF-8 character are all above 0x7F, so trimming
// byte by byte cannot split a character.
bool inlayIsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Picture names come from message texts: only emoji tokens name pictures, so a
// text cannot show any other image of the bundle.
bool inlayIsEmojiToken(const std::string& name)
{
    for (const auto& [code, token] : GlintTextEmojiRun::emojiTable())
        if (token == name)
            return true;
    return false;
}

} // namespace

InlayLabel::InlayLabel()
{
    setUp();
}

InlayLabel::InlayLabel(const platform::Rect& frame) : TextLinesView(frame)
{
    setUp();
}

InlayLabel::~InlayLabel() = default;

void InlayLabel::setUp()
{
    longPress_ = std::make_shared<platform::LongPressGestureRecognizer>();
    longPress_->setMinimumPressDuration(kLongPressDuration);
    longPress_->addTarget(this, &InlayLabel::longPressAction);
    addTouchInterceptor(longPress_);
    linkTypes_ = kCheckingTypeLink;
    // Asks with a dummy number whether calls are possible. With both kinds on, the mask is 32 +
    // 2048 = 2080.
    if (platform::Application::sharedApplication().canOpenURL("tel:0"))
        linkTypes_ |= kCheckingTypePhoneNumber;
    setUserInteractionEnabled(true);
    setContentMode(platform::ContentMode::Redraw);
    rebuildFromText();
}

// --- text

void InlayLabel::setText(const std::string& text)
{
    std::string clean;
    clean.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Only the '\r' is skipped; its '\n' is copied in the next turn. A '\r' standing alone
        // stays.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        clean += text[i];
    }
    size_t first = 0, last = clean.size();
    // In a text of blanks only, first runs up to last, the second loop stops at once and the
    // result is empty.
    while (first < last && inlayIsBlank(clean[first]))
        ++first;
    while (last > first && inlayIsBlank(clean[last - 1]))
        --last;
    // Cut after trimming, so blanks at the start do not use up the allowed length.
    text_ = ShownText::cut(clean.substr(first, last - first), maxShownLength_);
    rebuildFromText();
}

// Starts again from the plain text in the label's own font, colour and alignment, so attributes
// given to single ranges before are lost.
void InlayLabel::rebuildFromText()
{
    platform::TextAttributes a;
    a.font = font_;
    a.color = textColor_;
    a.alignment = alignment_;
    attributedText_ = platform::AttributedString(text_, a);
    setNeedsDisplay();
}

platform::AttributedString InlayLabel::attributedText() const
{
    return attributedText_;
}

void InlayLabel::setAttributedText(const platform::AttributedString& text)
{
    attributedText_ = ShownText::cut(text, maxShownLength_);
    // Taken from the cut text, so both forms hold the same characters.
    text_ = attributedText_.string();
    // Their ranges count characters of the previous text and would mark the wrong ones in this
    // one.
    customLinks_.clear();
    setNeedsDisplay();
}

void InlayLabel::setAttString(const platform::AttributedString& text, std::vector<InlayImageSpec> images)
{
    images_ = std::move(images);
    // Has to run before the steps below: it does the cutting that the picture filter measures
    // against, and it clears the custom links, so the link added at the end would be lost if it
    // came first.
    setAttributedText(text);
    // Pictures of the part cut off are not shown.
    const auto shown = attributedText_.length();
    std::erase_if(
        images_, [shown](const InlayImageSpec& s) { return s.location >= 0 && size_t(s.location) >= shown; });

    // The one added link: the first address written with a scheme or "www.", up
    // to the next blank; else a word ending in ".com". The blanks around it are
    // no part of it: the underline stops at the address.
    const std::u16string s = platform::Utf16::toUtf16(attributedText_.string());
    size_t start = std::u16string::npos, end = 0;
    size_t p = s.find(u"http://");
    if (p == std::u16string::npos)
        p = s.find(u"www.");
    if (p == std::u16string::npos)
        p = s.find(u"https://");
    if (p != std::u16string::npos) {
        start = p;
        // A missing blank gives npos, the largest size_t, so min turns it into the end of the
        // text.
        end = std::min(s.find(u' ', p), s.size());
    } else if (const size_t c = s.find(u".com"); c != std::u16string::npos) {
        // In "see abc.com now" the ".com" is at 7 and the blank before it at 3, so the link is {4,
        // 7}. The test for 0 keeps c - 1 from wrapping round to the largest size_t.
        const size_t blank = c == 0 ? std::u16string::npos : s.rfind(u' ', c - 1);
        start = blank == std::u16string::npos ? 0 : blank + 1;
        end = c + 4;
    }
    if (start == std::u16string::npos)
        return;
    const std::u16string link = s.substr(start, end - start);
    // Only a space ends the range above, so a tab or line end may lie inside it. Such a link is
    // still coloured but carries no address.
    const bool holdsBlank = link.find_first_of(u" \t\r\n") != std::u16string::npos;
    addCustomLink(holdsBlank ? "" : platform::Utf16::fromUtf16(link), {start, end - start});
}

// --- looks

void InlayLabel::setFont(const platform::Font& font)
{
    font_ = font;
    platform::TextAttributes a;
    a.font = font;
    // Covers the whole text, including ranges that had a font of their own; font_ is kept as well
    // for texts set later.
    attributedText_.addAttributes({0, attributedText_.length()}, a);
    setNeedsDisplay();
}

void InlayLabel::setTextColor(const platform::Color& color)
{
    textColor_ = color;
    platform::TextAttributes a;
    a.color = color;
    attributedText_.addAttributes({0, attributedText_.length()}, a);
    setNeedsDisplay();
}

void InlayLabel::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    setNeedsDisplay();
}

void InlayLabel::setTextAlignment(platform::TextAlignment alignment)
{
    alignment_ = alignment;
    platform::TextAttributes a;
    a.alignment = alignment;
    attributedText_.addAttributes({0, attributedText_.length()}, a);
    setNeedsDisplay();
}

void InlayLabel::setLineBreakMode(platform::LineBreakMode mode)
{
    using platform::LineBreakMode;
    if (mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateTail
        || mode == LineBreakMode::TruncateMiddle)
        platform::Log::line(
            "[InlayLabel] warning: truncation is applied per paragraph, not to the whole text");
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

void InlayLabel::setNumberOfLines(int lines)
{
    platform::Log::line("[InlayLabel] warning: numberOfLines is not supported");
    numberOfLines_ = lines;
}

void InlayLabel::setAdjustsFontSizeToFitWidth(bool on)
{
    if (on)
        platform::Log::line("[InlayLabel] warning: adjustsFontSizeToFitWidth is not supported");
    adjustsFontSize_ = on;
}

void InlayLabel::setCenterVertically(bool on)
{
    centerVertically_ = on;
    setNeedsDisplay();
}

void InlayLabel::setExtendBottomToFit(bool on)
{
    extendBottomToFit_ = on;
    setNeedsDisplay();
}

void InlayLabel::setAutomaticallyAddLinksForType(std::uint64_t types)
{
    linkTypes_ = types;
    setNeedsDisplay();
}

// --- links

void InlayLabel::addCustomLink(const std::string& url, platform::TextRange range)
{
    // The range is not checked here but in attributedTextWithLinks(), against the text held at
    // that time.
    customLinks_.push_back({range, url});
    setNeedsDisplay();
}

void InlayLabel::removeAllCustomLinks()
{
    customLinks_.clear();
    setNeedsDisplay();
}

std::vector<InlayLink> InlayLabel::detectedLinks() const
{
    // Translates the two supported checking types into detector flags; other bits of the mask have
    // no effect.
    unsigned types = 0;
    if (linkTypes_ & kCheckingTypeLink)
        types |= platform::DataDetector::Link;
    if (linkTypes_ & kCheckingTypePhoneNumber)
        types |= platform::DataDetector::PhoneNumber;
    std::vector<InlayLink> links;
    if (!types)
        return links;
    for (const auto& match : platform::DataDetector(types).matchesInString(attributedText_.string()))
        links.push_back({{match.range.location, match.range.length},
            match.kind == platform::DetectedData::Kind::Link ? match.url : "tel:" + match.phoneNumber});
    return links;
}

void InlayLabel::colourLink(platform::AttributedString& text, const InlayLink& link) const
{
    int style = underlineLinks_ ? 1 : 0;
    std::optional<platform::Color> colour = linkColor_;
    // The delegate can change the underline through the pointer even when it returns no colour: 0
    // turns it off, 1 or more turns it on.
    if (auto d = delegate_.lock())
        if (auto answer = d->colorForLink(link, &style))
            colour = answer;
    platform::TextAttributes a;
    a.color = colour;
    a.underline = style >= 1;
    text.addAttributes(link.range, a);
}

std::optional<platform::AttributedString> InlayLabel::attributedTextWithLinks() const
{
    if (attributedText_.empty())
        return std::nullopt;
    // A copy, so link colours never get into attributedText_ and each call starts from the
    // uncoloured text.
    platform::AttributedString text = attributedText_;
    for (const auto& link : detectedLinks())
        colourLink(text, link);
    // Coloured after the detected links, so an added link's look wins where the two overlap.
    for (const auto& link : customLinks_) {
        // In a text of 10 units {6, 4} ends at 10 and passes, while {7, 4} ends at 11 and is
        // logged and left out.
        if (link.range.location + link.range.length > text.length()) {
            platform::Log::line("[InlayLabel] exception: link range {" + std::to_string(link.range.location)
                + ", " + std::to_string(link.range.length) + "} out of bounds");
            continue;
        }
        colourLink(text, link);
    }
    return text;
}

std::optional<InlayLink> InlayLabel::linkAtCharacterIndex(size_t index) const
{
    auto holds = [index](const InlayLink& link) {
        // The end is exclusive: {4, 7} holds the indexes 4 to 10.
        return index >= link.range.location && index < link.range.location + link.range.length;
    };
    // Where a detected and an added link overlap, the detected one is returned.
    for (const auto& link : detectedLinks())
        if (holds(link))
            return link;
    for (const auto& link : customLinks_)
        if (holds(link))
            return link;
    return std::nullopt;
}

std::optional<InlayLink> InlayLabel::linkAtPoint(platform::Point point) const
{
    // lines_ and drawingRect_ may be out of date after a change, so they are renewed before being
    // read.
    laidOut();
    const platform::Rect area(
        drawingRect_.x(), drawingRect_.y() - 5, drawingRect_.width(), drawingRect_.height() + 10);
    if (!area.contains(point))
        return std::nullopt;
    for (const auto& line : lines_) {
        // Five points of slack above and below make a line easier to hit: with the baseline at 20,
        // ascent 12 and descent 4, the box runs from 3 to 29. Boxes of close lines can overlap,
        // and then the earlier line wins.
        const platform::Rect box(
            line.origin.x, line.origin.y - line.ascent - 5, line.width, line.ascent + line.descent + 10);
        if (!box.contains(point))
            continue;
        // The character drawn there: in right-to-left text the carets do not say it.
        if (auto index = line.characterAt(point.x - line.origin.x))
            return linkAtCharacterIndex(*index);
        return std::nullopt;
    }
    return std::nullopt;
}

platform::View* InlayLabel::hitTest(platform::Point point)
{
    platform::View* hit = TextLinesView::hitTest(point);
    // Only hits on the label itself are given up; a hit on a subview is passed on as it is.
    if (onlyCatchTouchesOnLinks_ && hit == this && !linkAtPoint(point))
        return nullptr;
    return hit;
}

// --- layout

platform::TextAttributes InlayLabel::baseAttributes() const
{
    platform::TextAttributes base;
    base.font = font_;
    base.color = textColor_;
    base.alignment = alignment_;
    return base;
}

const platform::TextLayout* InlayLabel::textLayout() const
{
    // Kept until changed() drops it, so sizeThatFits() and relayout() share one layout.
    if (layout_)
        return layout_.get();
    shownText_ = attributedTextWithLinks();
    if (!shownText_)
        return nullptr;
    // Added after the link colours and over the full length, so highlighted links take this colour
    // too.
    if (highlighted_ && highlightedTextColor_) {
        platform::TextAttributes a;
        a.color = highlightedTextColor_;
        shownText_->addAttributes({0, shownText_->length()}, a);
    }
    // Made only once shownText_ is filled, so a caller that gets a layout may read shownText_
    // without a check, as relayout() does.
    layout_ = std::make_unique<platform::TextLayout>(*shownText_, baseAttributes());
    return layout_.get();
}

platform::Size InlayLabel::sizeThatFits(platform::Size size) const
{
    const platform::TextLayout* layout = textLayout();
    if (!layout)
        return {0, 0};
    const platform::Size s = layout->suggestFrameSize(size);
    // A suggested width of 80.3 becomes 81 and one of 80 also becomes 81, so the result is not
    // smaller than what the text needs.
    return {std::floor(float(s.width + 1)), std::floor(float(s.height + 1))};
}

void InlayLabel::changed()
{
    layout_.reset();
    shownText_.reset();
    laidOutIn_.reset();
    setNeedsLayout();
    // The base version is named on purpose: this class's own setNeedsDisplay() calls changed(), so
    // an unqualified call would recurse without end.
    TextLinesView::setNeedsDisplay();
}

void InlayLabel::setNeedsDisplay()
{
    changed();
}

void InlayLabel::layoutSubviews()
{
    laidOut();
}

void InlayLabel::laidOut() const
{
    // An empty laidOutIn_ differs from every rectangle, so this one test catches both a pending
    // change and new bounds. The cast lets const getters bring the layout up to date.
    if (laidOutIn_ != bounds())
        const_cast<InlayLabel*>(this)->relayout();
}

void InlayLabel::relayout()
{
    // Noted before the work starts, so a laidOut() call made while lines and pictures are being
    // placed returns at once instead of starting over.
    laidOutIn_ = bounds();
    lines_.clear();
    // Picture views are kept and reused: adding or removing one asks for layout again.
    size_t shown = 0;
    auto placePicture = [&](const platform::Rect& rect, platform::ImagePtr image) {
        if (shown == pictureViews_.size()) {
            auto view = std::make_shared<platform::ImageView>(rect);
            view->setUserInteractionEnabled(false);
            addSubview(view);
            pictureViews_.push_back(view);
        }
        pictureViews_[shown]->setFrame(rect);
        pictureViews_[shown]->setImage(std::move(image));
        ++shown;
    };
    auto dropUnused = [&] {
        while (pictureViews_.size() > shown) {
            pictureViews_.back()->removeFromSuperview();
            pictureViews_.pop_back();
        }
    };
    const platform::TextLayout* laid = textLayout();
    if (!laid) {
        // Without text the placed lines are emptied, and since shown is still 0, every picture
        // view is removed.
        setPlacedLines({}, baseAttributes(), {});
        dropUnused();
        return;
    }
    const platform::TextLayout& layout = *laid;
    const platform::AttributedString* text = &*shownText_;
    const platform::Rect b(0, 0, bounds().width(), bounds().height());
    drawingRect_ = b;
    if (centerVertically_ || extendBottomToFit_) {
        const platform::Size suggested
            = layout.suggestFrameSize({b.width(), platform::TextLayout::kUnbounded});
        if (extendBottomToFit_) {
            // For bounds 40 high and text 55.2 high this adds 15.2 + 10, giving 65.2. Text that
            // already fits still gets the 10.
            const double d = std::max(0.0, suggested.height - std::ceil(b.height())) + 10;
            drawingRect_.size.height += d;
        }
        if (centerVertically_)
            drawingRect_.origin.y += (drawingRect_.height() - suggested.height) / 2;
    }
    platform::TextRange visible;
    lines_ = layout.frame(drawingRect_, &visible);
    std::vector<PlacedLine> placed;
    for (const auto& line : lines_)
        placed.push_back({line.range, line.origin});
    setPlacedLines(*text, baseAttributes(), std::move(placed));

    // Pictures, walking the placements in step with the runs.
    auto placement = std::find_if(images_.begin(), images_.end(), [&](const InlayImageSpec& s) {
        return s.location >= 0 && size_t(s.location) >= visible.location;
    });
    for (const auto& line : lines_) {
        for (const auto& run : line.runs) {
            if (placement == images_.end())
                break;
            // Placeholders next to each other share one run (their boxes are alike): one picture each.
            while (placement != images_.end() && size_t(placement->location) >= run.range.location
                && size_t(placement->location) < run.range.location + run.range.length) {
                const size_t at = size_t(placement->location);
                // The placeholder's own box sets the picture's size; a run without one lends its
                // text measures.
                const double ascent = run.inlineBox ? run.inlineBox->ascent : run.ascent;
                const double descent = run.inlineBox ? run.inlineBox->descent : run.descent;
                const double width = run.inlineBox ? run.inlineBox->width : run.width;
                // line.origin.y is the baseline, so the top lies one ascent above it: baseline 20,
                // ascent 15 and descent 3 give a picture from 5 to 23.
                const platform::Rect rect(
                    line.origin.x + line.offsetForIndex(at), line.origin.y - ascent, width, ascent + descent);
                if (inlayIsEmojiToken(placement->fileName)) {
                    auto image = platform::Image::named(placement->fileName);
                    if (image && image->hasPixels())
                        placePicture(rect, image);
                }
                // Moves on even when nothing was drawn, so a refused name or an empty image leaves
                // a gap without stopping the later pictures. There may thus be fewer views than
                // placements.
                ++placement;
            }
        }
    }
    dropUnused();
}

// --- menu

void InlayLabel::longPressAction(platform::GestureRecognizer& recognizer)
{
    // A long press goes on reporting while the finger moves and lifts; acting on the first state
    // opens the menu once per press.
    if (recognizer.state() != platform::GestureRecognizerState::Began)
        return;
    platform::Log::line("ccccc");
    showMenu(recognizer.locationInView(this));
}

void InlayLabel::showMenu(platform::Point point)
{
    // The menu belongs to the first responder, so nothing is shown if the label cannot become it.
    if (!becomeFirstResponder())
        return;
    auto& menu = platform::EditMenu::sharedMenu();
    menu.setMenuVisible(false);
    // The shared menu can outlive the label, so its items hold the label weakly.
    auto item = [this](void (InlayLabel::*action)()) { return platform::bindWeak(this, action); };
    menu.setMenuItems({{kForwardTitle, item(&InlayLabel::forWard)}, {kCopyTitle, item(&InlayLabel::copy)},
        {kDeleteTitle, item(&InlayLabel::deleteMessage)}});
    menu.setTargetRect(platform::Rect(point.x, point.y, 0, 0), sharedView());
    menu.setMenuVisible(true, true);
}

void InlayLabel::forWard() { }

void InlayLabel::deleteMessage() { }

void InlayLabel::copy()
{
    // Placeholders give back the codes of their pictures.
    std::map<std::string, std::string> codeOf;
    // Where several codes share a token, emplace keeps the first in the table's order.
    for (const auto& [code, token] : GlintTextEmojiRun::emojiTable())
        codeOf.emplace(token, code);
    const std::u16string s = platform::Utf16::toUtf16(attributedText_.string());
    std::u16string out;
    size_t from = 0;
    for (const auto& placement : images_) {
        // from is the first unit not yet copied, so this skips negative locations, a second
        // picture at the same place and locations beyond the text.
        if (placement.location < 0 || size_t(placement.location) < from
            || size_t(placement.location) >= s.size())
            continue;
        out += s.substr(from, size_t(placement.location) - from);
        // For "hi", a placeholder at 2 and "yo", this copies "hi", adds the code and goes on from
        // 3. A name without a code just drops its placeholder.
        auto code = codeOf.find(placement.fileName);
        if (code != codeOf.end())
            out += platform::Utf16::toUtf16(code->second);
        from = size_t(placement.location) + 1;
    }
    // After a picture at the very end from equals s.size(), for which substr gives an empty rest.
    out += s.substr(std::min(from, s.size()));
    platform::Pasteboard::generalPasteboard().setString(platform::Utf16::fromUtf16(out));
}

} // namespace hs
