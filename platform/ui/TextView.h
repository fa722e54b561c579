#pragma once
// A multi-line text input that scrolls. Edits from the keyboard are asked of
// the delegate with the UTF-16 range they would replace; Return inserts a line
// break (the delegate may refuse "\n"). Its content size follows the text,
// wrapped at the view's width less its insets. While editing it shows a caret:
// a tap places it, the arrow keys, Home and End move it, typing goes in there,
// and the view scrolls so that the caret stays in sight. The caret moves, and
// backspace deletes, by characters as the eye sees them (TextClusters): never
// inside an emoji with its skin tone, a flag, a joined family or a letter with
// its accent. The text is laid out once for each change, not for each question
// about the caret. It is laid out by paragraph (the stretches between hard
// line breaks), each kept by its content for the next change, so that a key
// lays out only the paragraph it changed; within a long paragraph, only the
// lines from a little before the key until a line starts where one did before
// (the lines after it break as they did). The drawing reuses these layouts.
#include "platform/foundation/Utf16.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/KeyboardInput.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLayout.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform {

class TextFrame;
class TextView;

// Where the caret shows at an index that ends one wrapped line and starts the
// next: at the start of the next line (downstream, the usual place) or at the
// end of the line above (upstream: after End, or a tap past a line's end).
enum class CaretAffinity { Downstream, Upstream };

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) { }
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) { }
    virtual bool shouldChangeTextInRange(TextView&, Utf16Range /*range*/, const std::string& /*replacement*/)
    {
        return true;
    }
    virtual void textViewDidChange(TextView&) { }
    virtual void textViewDidChangeSelection(TextView&) { }
};

class TextView : public ScrollView, public KeyboardInput {
public:
    // The object of these notifications is the text view (a View*); its sender too.
    static constexpr const char* kTextDidChangeNotification = "TextViewTextDidChangeNotification";
    static constexpr const char* kTextDidBeginEditingNotification = "TextViewTextDidBeginEditingNotification";
    static constexpr const char* kTextDidEndEditingNotification = "TextViewTextDidEndEditingNotification";

    TextView();
    explicit TextView(const Rect& frame);
    ~TextView() override;

    void setDelegate(std::weak_ptr<TextViewDelegate> delegate);
    std::shared_ptr<TextViewDelegate> delegate() const { return delegate_.lock(); }

    virtual std::string text() const { return text_; }
    // In code: no delegate question and no change events; the cursor goes to the end.
    virtual void setText(const std::string& text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c)
    {
        textColor_ = c;
        forgetParagraphs();
    }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a)
    {
        alignment_ = a;
        forgetParagraphs();
    }
    bool isEditable() const { return editable_; }
    void setEditable(bool on);
    bool isSelectable() const { return selectable_; }
    void setSelectable(bool on) { selectable_ = on; }
    unsigned dataDetectorTypes() const { return dataDetectorTypes_; }
    void setDataDetectorTypes(unsigned types) { dataDetectorTypes_ = types; }
    EdgeInsets textContainerInset() const { return textInset_; }
    void setTextContainerInset(const EdgeInsets& inset)
    {
        textInset_ = inset;
        updateContentSize();
    }

    bool isEditing() const { return editing_; }
    Utf16Range selectedRange() const { return selection_; }
    // A range whose ends fall inside a character takes the whole character.
    void setSelectedRange(Utf16Range range);
    CaretAffinity caretAffinity() const { return affinity_; }
    // Length in UTF-16 units of what the view shows (pictures count one).
    virtual size_t length() const { return Utf16::length(text_); }

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return length() > 0; }
    bool moveCaret(CaretMove move) override;
    // In code: `text` in place of the selection, the caret after it; no delegate
    // question, but the change is told as a typed one is.
    void insertAtCaret(const std::string& text);
    // In code: the selection, or else the character (as the eye sees it) before
    // the caret, goes and the caret stays there; no delegate question, but the
    // change is told as a typed one is.
    void deleteAtCaret();

    // The caret's rectangle before the UTF-16 index, in the view's content
    // (bounds) coordinates, as the text is drawn.
    Rect caretRect(size_t index, CaretAffinity affinity = CaretAffinity::Downstream) const;
    Rect caretRect() const { return caretRect(selection_.location, affinity_); }
    // The caret position nearest to a point in content coordinates: between two
    // characters as the eye sees them, upstream when the point is past the end
    // of a wrapped line.
    struct CaretPosition {
        size_t index = 0;
        CaretAffinity affinity = CaretAffinity::Downstream;
        bool operator==(const CaretPosition&) const = default;
    };
    CaretPosition caretPositionAt(Point point) const;
    size_t caretIndexAt(Point point) const { return caretPositionAt(point).index; }
    // Scrolls the least that brings the caret into the view: into the part
    // above the keys (and a bar riding on them) while the keyboard covers the
    // view's foot, the text scrolling that much past its end if need be.
    void scrollCaretIntoView();
    void keyboardDidCover() override;
    std::optional<Rect> caretRectInWindow() const override;

    bool canBecomeFirstResponder() const override { return editable_; }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // Leaving the window ends editing, as the platform does.
    void didMoveToWindow() override;

    void touchesEnded(const Touch& touch) override;
    // What is drawn: the text over the view's font and colour (a subclass with
    // pictures gives them as attachments).
    virtual AttributedString shownText() const { return AttributedString(text_); }
    void layoutSubviews() override;
    std::string displayText() const override { return text(); }
    // A stretch of the shown text's lines as laid out for drawing: lines
    // [firstLine, firstLine + lineCount) of an engine frame, the point of content
    // coordinates where the frame's top-left lies, and what to add to an index of
    // the frame's text for the UTF-16 index in the shown text (a frame laid out
    // before an edit earlier in the text may start before the text does).
    struct DrawnLines {
        std::shared_ptr<const TextFrame> frame;
        Point origin;
        std::ptrdiff_t start = 0;
        size_t firstLine = 0;
        size_t lineCount = 0;
    };
    // The stretches whose lines meet the band from `top` to `bottom` (content coordinates).
    std::vector<DrawnLines> linesIn(double top, double bottom) const;
    std::string describeProperties() const override;

protected:
    void markedTextDidChange() override { setNeedsDisplay(); }
    // Replaces a range of the shown text after the delegate allowed it, then
    // tells of the change. Subclasses with their own content override it.
    virtual void replaceRange(Utf16Range range, const std::string& replacement);
    // The start of the character (as the eye sees it) before the UTF-16 index.
    size_t previousCharacterStart(size_t index) const;
    // The selection, or else the character before the caret (empty at the start).
    Utf16Range rangeToDelete() const;
    // Asks the delegate; false when it refuses.
    bool askChange(Utf16Range range, const std::string& replacement);
    void didChangeText();
    void setPlainText(const std::string& text)
    {
        text_ = text;
        forgetLayout();
    }
    void moveCursor(size_t index)
    {
        selection_ = {index, 0};
        affinity_ = CaretAffinity::Downstream;
    }
    const std::string& plainText() const { return text_; }
    // Lays the text out again (its content changed) and sizes the content to it.
    void updateContentSize();

    // The end of the character (as the eye sees it) after the UTF-16 index.
    size_t nextCharacterEnd(size_t index) const;

private:
    // The height of the view from its top down to the keyboard's cover (all of
    // it while the keyboard is down or types elsewhere); the covered rest is the
    // foot the content may scroll past its end.
    double uncoveredHeight();
    // An engine frame's lines as laid out (origins from the frame's top-left,
    // ranges from the start of the text laid out), shared by the blocks cut from it.
    struct FrameLines {
        std::shared_ptr<const TextFrame> frame;
        std::vector<TextLayoutLine> lines;
    };
    // Lines [first, first + count) of a frame, moved by (dx, dy) and along the
    // text by `shift` (what an index of the frame's text becomes): lines laid out
    // together, kept as they were while an edit elsewhere moves them.
    struct LineBlock {
        std::shared_ptr<const FrameLines> source;
        size_t first = 0;
        size_t count = 0;
        double dx = 0;
        double dy = 0;
        std::ptrdiff_t shift = 0;
        const TextLayoutLine& raw(size_t i) const { return source->lines[first + i]; }
        size_t start(size_t i) const { return size_t(std::ptrdiff_t(raw(i).range.location) + shift); }
        double top(size_t i) const { return dy + raw(i).origin.y - raw(i).ascent; }
        double bottom(size_t i) const { return dy + raw(i).origin.y + raw(i).descent; }
        TextLayoutLine line(size_t i) const;
        // Lines [from, from + n) of this block.
        LineBlock part(size_t from, size_t n) const;
    };
    // One paragraph laid out alone at the view's width, in blocks of lines
    // (origins from the paragraph's top-left, ranges from its start): how many
    // lines it has when text follows it (alone, one that ends in a line break has
    // an empty line after it, as the text's last paragraph has), and the bottom
    // of the last of those, where the next paragraph starts. A long paragraph
    // keeps its characters, so that the layout of the next edit of it lays out
    // again only the lines the edit changed.
    struct ParagraphLayout {
        double width = 0;
        std::u16string units;
        std::vector<LineBlock> blocks;
        size_t lineCount = 0;
        size_t keptLines = 0;
        double height = 0;
    };
    struct PlacedParagraph {
        std::shared_ptr<const ParagraphLayout> layout;
        double top = 0; // from the text's top
        size_t start = 0;
    };
    // The shown text laid out at one width: its UTF-16 units and its lines as
    // drawn, in blocks placed in content coordinates (`firstLines` holds the
    // index of each block's first line in the text). Kept until the text, its
    // font, colour, alignment, insets or the view's width change.
    struct ShownLayout {
        double width = 0;
        std::u16string units;
        std::vector<LineBlock> blocks;
        std::vector<size_t> firstLines;
        size_t lineCount = 0;
        // The block holding line `i` and the line's index in it.
        std::pair<const LineBlock*, size_t> locate(size_t i) const;
        TextLayoutLine line(size_t i) const;
        size_t start(size_t i) const;
        size_t end(size_t i) const;
        double top(size_t i) const;
    };
    // Paragraph layouts by width and content, for those without attributes of
    // their own. When it holds far more than one layout uses, it keeps only
    // what the last one used.
    using ParagraphCache = std::unordered_map<std::string, std::shared_ptr<const ParagraphLayout>>;
    std::vector<PlacedParagraph> layOutParagraphs(const AttributedString& text, double width) const;
    std::shared_ptr<const ParagraphLayout> layOutParagraph(
        const AttributedString& paragraph, double width) const;
    // The lines of `units` (a plain paragraph) laid out again from `before`, an
    // earlier layout of it: only from a little before what changed until a line
    // starts where one did before.
    std::shared_ptr<const ParagraphLayout> layOutAgain(
        const ParagraphLayout& before, std::u16string units, double width) const;
    // Of the long paragraphs of the last layout, the one at `width` that shares
    // the most of `content` at its ends, when that is most of it.
    const ParagraphLayout* likeParagraph(std::string_view content, double width) const;
    // A paragraph this long is laid out again in part after an edit; a shorter
    // one lays out anew in about the time that takes.
    static constexpr size_t kLongParagraph = 512;
    // Lines of `units` from `from` to `to` as one engine frame.
    std::shared_ptr<const FrameLines> frameLines(
        const std::u16string& units, size_t from, size_t to, double width) const;
    // The paragraph's line count and height from its blocks.
    static void measureParagraph(ParagraphLayout& layout);
    const ShownLayout& shownLayout() const;
    void forgetLayout() { layout_.reset(); }
    // The font, colour or alignment changed: no paragraph is laid out as it was.
    void forgetParagraphs()
    {
        layout_.reset();
        paragraphCache_.clear();
        longParagraphs_.clear();
    }
    // The line the caret shows on (null for the empty line after a closing line break).
    std::optional<size_t> lineOfCaret(size_t index, CaretAffinity affinity) const;
    bool finishEditing(bool ask);
    void placeCaret(CaretPosition position);

    std::weak_ptr<TextViewDelegate> delegate_;
    std::string text_;
    Font font_ = Font::systemFont(12);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
    bool selectable_ = true;
    unsigned dataDetectorTypes_ = 0;
    EdgeInsets textInset_{8, 0, 8, 0};
    bool editing_ = false;
    Utf16Range selection_;
    CaretAffinity affinity_ = CaretAffinity::Downstream;
    mutable std::shared_ptr<const ShownLayout> layout_;
    mutable ParagraphCache paragraphCache_;
    // The long plain paragraphs of the last layout, for the next to start from.
    mutable std::vector<std::shared_ptr<const ParagraphLayout>> longParagraphs_;
    double measuredWidth_ = -1;
    Size laidOutSize_;
};

} // namespace platform
