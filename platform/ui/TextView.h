#pragma once
// A multi-line text input that scrolls. Edits from the keyboard are asked of
// the delegate with the UTF-16 range they would replace; Return inserts a line
// break (the delegate may refuse "\n"). Its content size follows the text,
// wrapped at the view's width less its insets. While editing it shows a caret:
// a tap places it, the arrow keys, Home and End move it, typing goes in there,
// and the view scrolls so that the caret stays in sight.
#include "platform/foundation/Utf16.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/KeyboardInput.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextLayout.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {

class TextView;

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
    void setTextColor(const Color& c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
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
    void setSelectedRange(Utf16Range range);
    // Length in UTF-16 units of what the view shows (pictures count one).
    virtual size_t length() const { return Utf16::length(text_); }

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return length() > 0; }
    bool moveCaret(CaretMove move) override;
    // In code: `text` in place of the selection, the caret after it; no delegate
    // question, but the change is told as a typed one is.
    void insertAtCaret(const std::string& text);

    // The caret's rectangle before the UTF-16 index, in the view's content
    // (bounds) coordinates, as the text is drawn.
    Rect caretRect(size_t index) const;
    Rect caretRect() const { return caretRect(selection_.location); }
    // The caret index nearest to a point in content coordinates.
    size_t caretIndexAt(Point point) const;
    // Scrolls the least that brings the caret into the view.
    void scrollCaretIntoView();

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
    std::string describeProperties() const override;

protected:
    // Replaces a range of the shown text after the delegate allowed it, then
    // tells of the change. Subclasses with their own content override it.
    virtual void replaceRange(Utf16Range range, const std::string& replacement);
    // The start of the character before the UTF-16 index.
    virtual size_t previousCharacterStart(size_t index) const;
    // Asks the delegate; false when it refuses.
    bool askChange(Utf16Range range, const std::string& replacement);
    void didChangeText();
    void setPlainText(const std::string& text) { text_ = text; }
    void moveCursor(size_t index) { selection_ = {index, 0}; }
    const std::string& plainText() const { return text_; }
    void updateContentSize();

    // The start of the character after the UTF-16 index.
    size_t nextCharacterEnd(size_t index) const;

private:
    bool finishEditing(bool ask);
    // The text's lines as drawn, origins in content coordinates.
    std::vector<TextLayoutLine> shownLines() const;
    void placeCaret(size_t index);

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
    double measuredWidth_ = -1;
    Size laidOutSize_;
};

} // namespace platform
