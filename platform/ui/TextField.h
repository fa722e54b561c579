#pragma once
// A one-line text input. A tap makes it first responder (the keyboard rises);
// the keyboard's keys reach it through insertText/deleteBackward, each asked
// of the delegate first with the UTF-16 range it would replace. Return asks
// the delegate and sends "editing did end on exit". Editing-changed events and
// the text-did-change notification follow every change made by typing.
//
// While editing it has a caret of its own: a tap places it, the arrow keys,
// Home and End move it (by characters as the eye sees them, TextClusters),
// and typing and deleting act there. A text wider than the field scrolls
// sideways so that the caret and the text around it stay in sight, as a
// phone's field does; what an input method composes shows underlined at the
// caret. Not editing, the field shows its text's start, cut with "…".
#include "platform/foundation/Utf16.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/KeyboardInput.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Button;
class TextField;

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) { }
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) { }
    // `range` counts UTF-16 units of the current text.
    virtual bool shouldChangeCharactersInRange(
        TextField&, Utf16Range /*range*/, const std::string& /*replacement*/)
    {
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
};

class TextField : public Control, public KeyboardInput {
public:
    static constexpr const char* kTextDidChangeNotification = "TextFieldTextDidChangeNotification";
    static constexpr const char* kTextDidBeginEditingNotification
        = "TextFieldTextDidBeginEditingNotification";
    static constexpr const char* kTextDidEndEditingNotification = "TextFieldTextDidEndEditingNotification";

    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;

    void setDelegate(std::weak_ptr<TextFieldDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<TextFieldDelegate> delegate() const { return delegate_.lock(); }

    const std::string& text() const { return text_; }
    // In code: no delegate question, no events; the cursor goes to the end.
    void setText(const std::string& text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(const std::string& p)
    {
        placeholder_ = p;
        setNeedsDisplay();
    }
    const Font& font() const { return font_; }
    void setFont(const Font& font)
    {
        font_ = font;
        setNeedsDisplay();
    }
    // How the placeholder is drawn: the platform's grey in the field's font
    // unless a screen gives its own (an attributed placeholder).
    const std::optional<Color>& placeholderColor() const { return placeholderColor_; }
    void setPlaceholderColor(std::optional<Color> color)
    {
        placeholderColor_ = std::move(color);
        setNeedsDisplay();
    }
    const std::optional<Font>& placeholderFont() const { return placeholderFont_; }
    void setPlaceholderFont(std::optional<Font> font)
    {
        placeholderFont_ = std::move(font);
        setNeedsDisplay();
    }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& c) { textColor_ = c; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a) { alignment_ = a; }
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle s) { borderStyle_ = s; }
    const ImagePtr& background() const { return background_; }
    void setBackground(ImagePtr image) { background_ = std::move(image); }
    bool clearsOnBeginEditing() const { return clearsOnBeginEditing_; }
    void setClearsOnBeginEditing(bool on) { clearsOnBeginEditing_ = on; }

    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    // The clear button while it shows, else nullptr.
    std::shared_ptr<Button> clearButton() const;
    const View::Ptr& leftView() const { return leftView_; }
    void setLeftView(View::Ptr view);
    TextFieldViewMode leftViewMode() const { return leftViewMode_; }
    void setLeftViewMode(TextFieldViewMode mode)
    {
        leftViewMode_ = mode;
        setNeedsLayout();
    }
    const View::Ptr& rightView() const { return rightView_; }
    void setRightView(View::Ptr view);
    TextFieldViewMode rightViewMode() const { return rightViewMode_; }
    void setRightViewMode(TextFieldViewMode mode)
    {
        rightViewMode_ = mode;
        setNeedsLayout();
    }

    // --- keyboard (traits and input views come from KeyboardInput)
    bool isSecureTextEntry() const { return keyboardTraits().secureTextEntry; }
    void setSecureTextEntry(bool on) { traits().secureTextEntry = on; }

    bool isEditing() const { return editing_; }
    // Cursor and selection in UTF-16 units.
    Utf16Range selectedRange() const { return selection_; }
    void setSelectedRange(Utf16Range range);

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    bool hasText() const override { return !text_.empty(); }
    // Left and right by a character (a selection collapses to its end on that
    // side), Home and up to the start, End and down to the end.
    bool moveCaret(CaretMove move) override;
    // The caret down past the composition's underline (kMarkedUnderlineClearance
    // below its foot), for an input method's candidates to stand below.
    std::optional<Rect> caretRectInWindow() const override;
    // The underline (a point high at the caret's foot) and a gap below it.
    static constexpr double kMarkedUnderlineClearance = 3;

    // Where the text goes, in the field's coordinates: between the side views
    // it shows (a left view is often a blank margin), inset from a border, and
    // before the clear button.
    Rect textRect() const;
    // The line as it shows while editing, in the text rect's coordinates: the
    // text (dots for a secure field) with the input method's composition at the
    // caret, where the line starts (negative once scrolled sideways), where the
    // caret stands and what the composition spans.
    struct EditingLine {
        std::string text;
        double x = 0;
        double width = 0;
        double caretX = 0;
        double markedFrom = 0;
        double markedTo = 0;
    };
    EditingLine editingLine() const;
    // The caret's rectangle in the field's coordinates.
    Rect caretRect() const;
    // How far the text is scrolled sideways while editing (0 when it fits).
    double textScroll() const { return scroll_; }

    bool canBecomeFirstResponder() const override { return isEnabled(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    // Leaving the window ends editing, as the platform does.
    void didMoveToWindow() override;

    void touchesEnded(const Touch& touch) override;
    void layoutSubviews() override;
    // Secure text shows as dots; an empty field shows nothing (the placeholder is separate).
    std::string displayText() const override;
    std::string describeProperties() const override;

private:
    bool shows(TextFieldViewMode mode) const;
    // Resigns; `ask`: the delegate may refuse (not when the field leaves the window).
    bool finishEditing(bool ask);
    void replace(Utf16Range range, const std::string& replacement);
    void clearTapped();
    void markedTextDidChange() override;
    // The shown line's caret offsets (one per UTF-16 unit and its end) and width.
    struct LaidLine {
        std::string text;
        std::vector<double> carets;
        double width = 0;
        std::size_t markedStart = 0;
        std::size_t markedEnd = 0;
        std::size_t caret = 0;
    };
    LaidLine layOutShown() const;
    // Scrolls the least that keeps the caret in the text rect, and no further
    // than the text's end needs.
    void followCaret();
    // The UTF-16 index of the caret position nearest to `x` (field coordinates).
    std::size_t caretIndexAt(double x) const;

    std::weak_ptr<TextFieldDelegate> delegate_;
    std::string text_;
    std::string placeholder_;
    std::optional<Color> placeholderColor_;
    std::optional<Font> placeholderFont_;
    Font font_ = Font::systemFont(17);
    Color textColor_ = Color::black();
    TextAlignment alignment_ = TextAlignment::Left;
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    ImagePtr background_;
    bool clearsOnBeginEditing_ = false;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    std::shared_ptr<Button> clearButton_;
    View::Ptr leftView_;
    TextFieldViewMode leftViewMode_ = TextFieldViewMode::Never;
    View::Ptr rightView_;
    TextFieldViewMode rightViewMode_ = TextFieldViewMode::Never;
    bool editing_ = false;
    Utf16Range selection_;
    double scroll_ = 0;
};

} // namespace platform
