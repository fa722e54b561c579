/*
 * Keeps one line of text as bytes, with a selection counted in UTF-16 units, and edits, scrolls
 * and lays it out. Typing, deleting and the clear button ask the delegate, then go through
 * replace(), which moves the caret and announces the change. For display, layOutShown() puts in
 * the password dots or the composition, and editingLine() and followCaret() set the result against
 * the scroll. Gaining and losing first responder switch editing_ and tell the shared keyboard.
 * Delegates and event handlers may drop the last reference to the field, so methods that call them
 * hold one in `keep`.
 */
#include "platform/ui/TextField.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextClusters.h"
#include "platform/ui/TextLayout.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Room kept for the caret after the text's end.
constexpr double kCaretWidth = 2;

// The scroll that shows the caret at `caretX` (from the line's start) in `room`
// points, starting from `from`: the least move when it goes out on the right;
// on the left, enough that a third of the room shows what lies before it. The
// line's end never stands left of the room's end.
double scrollFor(double caretX, double width, double room, double from)
{
    // A line that fits needs no scroll, and past this test the clamp's upper bound is positive.
    // With width 300 and room 100, a caret at 150 moves a scroll of 0 to 50; a caret at 40 then
    // brings it back to about 6.7.
    if (width <= room)
        return 0;
    double scroll = from;
    if (caretX - scroll > room)
        scroll = caretX - room;
    if (caretX - scroll < 0)
        scroll = caretX - room / 3;
    return std::clamp(scroll, 0.0, width - room);
}

} // namespace

TextField::TextField() : TextField(Rect()) { }

TextField::TextField(const Rect& frame) : Control(frame)
{
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

TextField::~TextField()
{
    // The keyboard was handed this field's address, so it has to be told before the object goes.
    // The delegate and the event targets are not told here.
    if (isFirstResponder())
        Keyboard::sharedKeyboard().inputDidResignFirstResponder(this);
}

// Replaces the text without asking the delegate or sending a change event. The selection collapses
// to a caret at the end.
void TextField::setText(const std::string& text)
{
    text_ = text;
    size_t end = Utf16::length(text_);
    selection_ = {end, 0};
    followCaret();
    setNeedsLayout();
    setNeedsDisplay();
}

void TextField::setSelectedRange(Utf16Range range)
{
    size_t len = Utf16::length(text_);
    // The location is clamped first so that the subtraction below cannot wrap: in a text of 5
    // units, {3, 10} becomes {3, 2} and {9, 1} becomes {5, 0}.
    range.location = std::min(range.location, len);
    range.length = std::min(range.length, len - range.location);
    selection_ = range;
    followCaret();
    setNeedsDisplay();
}

// The room left between the things at the sides. They count only while they are subviews, so the
// answer follows the last layoutSubviews(). A bordered field 200 wide with the clear button and no
// side views gives 7 to 173.
Rect TextField::textRect() const
{
    const double w = bounds().width(), h = bounds().height();
    const double inset = borderStyle_ == TextBorderStyle::None ? 0 : 7;
    double left = inset, right = w - inset - (clearButton() ? 20 : 0);
    if (leftView_ && leftView_->superview() == this)
        left = std::max(left, leftView_->frame().maxX());
    if (rightView_ && rightView_->superview() == this)
        right = std::min(right, rightView_->frame().x());
    return Rect(left, 0, std::max(0.0, right - left), h);
}

// Lays out the line as it is shown, with a caret position for each index. The composition goes
// into a copy of the text, so text_ stays as it is until the commit.
TextField::LaidLine TextField::layOutShown() const
{
    LaidLine line;
    line.text = displayText();
    line.caret = selection_.location;
    line.markedStart = line.markedEnd = selection_.location;
    if (editing_ && !markedText().empty()) {
        // The composition takes the selection's place until it is committed;
        // a password's shows masked as its text does, a dot for each unit.
        const auto [from, to] = Utf16::byteRange(line.text, selection_);
        std::string marked = markedText();
        if (keyboardTraits().secureTextEntry) {
            marked.clear();
            for (size_t i = 0, n = Utf16::length(markedText()); i < n; ++i)
                marked += "\u25CF";
        }
        // With "abcd", the selection {1, 2} and the composition "xyz", the line becomes "axyzd",
        // marked from 1 to 4; a marked caret of 2 then stands at 3.
        line.text.replace(from, to - from, marked);
        line.markedEnd = line.markedStart + Utf16::length(markedText());
        line.caret = line.markedStart + markedCaret();
    }
    TextAttributes base;
    base.font = font_;
    const TextLayout layout(AttributedString(line.text), base);
    const TextLayoutLine laid = layout.line({0, layout.length()});
    line.carets = laid.carets;
    line.width = laid.width;
    // caretIndexAt() reads the first position unchecked, so even an empty line must have one.
    if (line.carets.empty())
        line.carets.push_back(0);
    return line;
}

// Gives the line's place relative to textRect(); x is negative when the line is scrolled. The
// scroll is worked out afresh from scroll_ but not stored, which is left to followCaret().
TextField::EditingLine TextField::editingLine() const
{
    const LaidLine line = layOutShown();
    const double room = std::max(0.0, textRect().width() - kCaretWidth);
    const auto at
        = [&](size_t index) { return index < line.carets.size() ? line.carets[index] : line.width; };
    EditingLine out;
    out.text = line.text;
    out.width = line.width;
    if (line.width <= room) {
        // A text that fits stands as it is aligned.
        if (alignment_ == TextAlignment::Center)
            out.x = (room - line.width) / 2;
        else if (alignment_ == TextAlignment::Right)
            out.x = room - line.width;
    } else {
        out.x = -scrollFor(at(line.caret), line.width, room, scroll_);
    }
    // The caret's width was taken off the room beforehand, so a caret at the far end still fits
    // inside textRect().
    out.caretX = std::clamp(out.x + at(line.caret), 0.0, room);
    out.markedFrom = out.x + at(line.markedStart);
    out.markedTo = out.x + at(line.markedEnd);
    return out;
}

// Stores the scroll that keeps the caret in view, starting from the present one so that a caret
// already visible does not shift the line. Call it after a change to the text, selection,
// composition or room, since each of them can push the caret out.
void TextField::followCaret()
{
    if (!editing_) {
        scroll_ = 0;
        return;
    }
    const LaidLine line = layOutShown();
    const double room = std::max(0.0, textRect().width() - kCaretWidth);
    const double caretX = line.caret < line.carets.size() ? line.carets[line.caret] : line.width;
    scroll_ = scrollFor(caretX, line.width, room, scroll_);
}

// The caret is 1.2 times the font size high and centred on the field: a 20 point font in a field
// 44 high gives a top of 10 and a height of 24.
Rect TextField::caretRect() const
{
    const double size = font_.pointSize();
    return Rect(
        textRect().x() + editingLine().caretX, bounds().height() / 2 - size * 0.6, kCaretWidth, size * 1.2);
}

std::optional<Rect> TextField::caretRectInWindow() const
{
    if (!window())
        return std::nullopt;
    // The composition's underline lies along the caret's foot: the input
    // method, which puts its candidates below the rectangle, is given the
    // caret down past the underline, so they never cover it.
    const Rect caret = caretRect();
    return convertRectToView(
        Rect(caret.x(), caret.y(), caret.width(), caret.height() + kMarkedUnderlineClearance), nullptr);
}

// Finds the index nearest to `x`, given in the field's own coordinates. With positions 0, 10 and
// 20, a point 14 into the line gives 1; a tie keeps the earlier place.
size_t TextField::caretIndexAt(double x) const
{
    // The loop steps through text_ but measures the shown line. The two agree because a password
    // shows one dot per UTF-16 unit, and because touchesEnded() does not ask during a composition.
    const LaidLine line = layOutShown();
    const double from = x - textRect().x() - editingLine().x;
    // Between characters as the eye sees them: the nearest such place.
    const std::u16string units = Utf16::toUtf16(text_);
    size_t best = 0;
    double bestDistance = std::abs(from - line.carets.front());
    for (size_t i = 0; i < units.size();) {
        i = TextClusters::after(units, i);
        const double distance = std::abs(from - (i < line.carets.size() ? line.carets[i] : line.width));
        if (distance < bestDistance) {
            best = i;
            bestDistance = distance;
        }
    }
    return best;
}

// Returns false when the field is not editing, so the move was not taken. With a selection, Left
// and Right collapse it to its near end instead of stepping: {2, 3} goes to 2 or to 5.
bool TextField::moveCaret(CaretMove move)
{
    if (!editing_)
        return false;
    const std::u16string units = Utf16::toUtf16(text_);
    size_t to = selection_.location;
    switch (move) {
    case CaretMove::Left:
        to = selection_.length ? selection_.location : TextClusters::before(units, selection_.location);
        break;
    case CaretMove::Right:
        to = selection_.length ? selection_.location + selection_.length
                               : TextClusters::after(units, selection_.location);
        break;
    case CaretMove::Up:
    case CaretMove::LineStart:
        to = 0;
        break;
    case CaretMove::Down:
    case CaretMove::LineEnd:
        to = units.size();
        break;
    }
    setSelectedRange({to, 0});
    return true;
}

// The composition is not yet part of text_, so no change is announced; only the scroll and the
// drawing follow it.
void TextField::markedTextDidChange()
{
    followCaret();
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    clearButtonMode_ = mode;
    setNeedsLayout();
}

// The button object outlives its showing, so only one that is a subview now is reported;
// textRect() relies on this to give the space back.
std::shared_ptr<Button> TextField::clearButton() const
{
    return clearButton_ && clearButton_->superview() == this ? clearButton_ : nullptr;
}

// The old view leaves at once, while the new one is added by layoutSubviews() when its mode
// allows.
void TextField::setLeftView(View::Ptr view)
{
    if (leftView_)
        leftView_->removeFromSuperview();
    leftView_ = std::move(view);
    setNeedsLayout();
}

void TextField::setRightView(View::Ptr view)
{
    if (rightView_)
        rightView_->removeFromSuperview();
    rightView_ = std::move(view);
    setNeedsLayout();
}

bool TextField::shows(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return editing_;
    case TextFieldViewMode::UnlessEditing:
        return !editing_;
    case TextFieldViewMode::Always:
        return true;
    }
    return false;
}

void TextField::layoutSubviews()
{
    Rect b = bounds();
    // Keeps the view's own size and centres it vertically; a negative `x` means the right edge. A
    // hidden view leaves the hierarchy, which is how textRect() knows not to count it.
    auto place = [this](View::Ptr& v, bool show, double x) {
        if (!v)
            return;
        if (!show) {
            v->removeFromSuperview();
            return;
        }
        Size s = v->bounds().size;
        v->setFrame(Rect(
            x < 0 ? bounds().width() - s.width : x, (bounds().height() - s.height) / 2, s.width, s.height));
        if (v->superview() != this)
            addSubview(v);
    };
    place(leftView_, shows(leftViewMode_), 0);
    place(rightView_, shows(rightViewMode_), -1);
    bool clear = shows(clearButtonMode_) && !text_.empty();
    if (clear && !clearButton_) {
        clearButton_ = std::make_shared<Button>(ButtonType::Custom);
        clearButton_->setAccessibilityIdentifier("clearButton");
        clearButton_->setImage(Image::named("text_clear"));
        clearButton_->addTarget(this, &TextField::clearTapped, ControlEvent::TouchUpInside);
    }
    if (clearButton_) {
        if (clear) {
            // The right view has to be placed before this, as the button stands to its left: in a
            // field 200 wide, a right view 30 wide starts at 170 and the button at 141.
            double right
                = rightView_ && rightView_->superview() == this ? rightView_->frame().x() : b.width();
            clearButton_->setFrame(Rect(right - 29, (b.height() - 29) / 2, 29, 29));
            if (clearButton_->superview() != this)
                addSubview(clearButton_);
        } else {
            clearButton_->removeFromSuperview();
        }
    }
    // The side views and the clear button decide the room the text scrolls in.
    followCaret();
}

// Clearing asks its own delegate question rather than the one for changed characters, then is
// announced by replace() like any other edit.
void TextField::clearTapped()
{
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldClear(*this))
        return;
    replace({0, Utf16::length(text_)}, "");
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock(); d && !d->textFieldShouldBeginEditing(*this))
        return false;
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    // The switch stays open across the callbacks and must be closed by endSwitch() on every path,
    // so do not return early in between.
    keyboard.beginSwitch();
    bool became = Control::becomeFirstResponder();
    if (became) {
        editing_ = true;
        // This clearing does not pass through replace(), so it sends no change event.
        if (clearsOnBeginEditing_)
            text_.clear();
        selection_ = {Utf16::length(text_), 0};
        followCaret();
        setNeedsLayout();
        setNeedsDisplay();
        if (auto d = delegate_.lock())
            d->textFieldDidBeginEditing(*this);
        sendActionsForControlEvents(ControlEvent::EditingDidBegin);
        NotificationCenter::defaultCenter().post(
            kTextDidBeginEditingNotification, static_cast<View*>(this), nullptr, this);
        // The delegate or an event handler may have ended the editing already; the keyboard must
        // not be given a field that is no longer first responder.
        if (isFirstResponder())
            keyboard.inputDidBecomeFirstResponder(this, this);
    }
    keyboard.endSwitch();
    return became;
}

bool TextField::resignFirstResponder()
{
    return finishEditing(true);
}

// Ends editing. With `ask` false the delegate cannot refuse, though it is still told afterwards
// that editing ended.
bool TextField::finishEditing(bool ask)
{
    if (!isFirstResponder())
        return Control::resignFirstResponder();
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock(); ask && d && !d->textFieldShouldEndEditing(*this))
        return false;
    if (!Control::resignFirstResponder())
        return false;
    // The state is reset before anyone is told, so the callbacks below already see a field that is
    // not editing.
    editing_ = false;
    scroll_ = 0;
    setNeedsLayout();
    setNeedsDisplay();
    Keyboard::sharedKeyboard().inputDidResignFirstResponder(this);
    if (auto d = delegate_.lock())
        d->textFieldDidEndEditing(*this);
    sendActionsForControlEvents(ControlEvent::EditingDidEnd);
    NotificationCenter::defaultCenter().post(
        kTextDidEndEditingNotification, static_cast<View*>(this), nullptr, this);
    return true;
}

void TextField::touchesEnded(const Touch& touch)
{
    // Read before the base class handles the end of the touch, which may reset the tracking state.
    bool inside = isTracking() && isTouchInside();
    Control::touchesEnded(touch);
    if (!inside || !isEnabled())
        return;
    // The tap that begins editing leaves the caret after the text, where a
    // person goes on typing; a tap while editing places it where it lands
    // (not while an input method composes there).
    if (!isFirstResponder())
        becomeFirstResponder();
    else if (markedText().empty())
        setSelectedRange({caretIndexAt(touch.locationIn(this).x), 0});
}

// The one path for edits made by the user. It does not ask the delegate, so callers do that first.
// Replacing {1, 1} in "abc" with "xy" gives "axyc" with the caret at 3.
void TextField::replace(Utf16Range range, const std::string& replacement)
{
    auto keep = weak_from_this().lock();
    auto [from, to] = Utf16::byteRange(text_, range);
    text_.replace(from, to - from, replacement);
    selection_ = {range.location + Utf16::length(replacement), 0};
    followCaret();
    setNeedsLayout();
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEvent::EditingChanged);
    NotificationCenter::defaultCenter().post(
        kTextDidChangeNotification, static_cast<View*>(this), nullptr, this);
}

void TextField::insertText(const std::string& text)
{
    if (!editing_)
        return;
    auto keep = weak_from_this().lock();
    // A lone line break is the Return key and never enters the text; without a delegate it counts
    // as accepted.
    if (text == "\n") {
        auto d = delegate_.lock();
        if (!d || d->textFieldShouldReturn(*this))
            sendActionsForControlEvents(ControlEvent::EditingDidEndOnExit);
        return;
    }
    // A field holds one line: line breaks in pasted text become blanks.
    std::string line = text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    if (auto d = delegate_.lock(); d && !d->shouldChangeCharactersInRange(*this, selection_, line))
        return;
    replace(selection_, line);
}

void TextField::deleteBackward()
{
    if (!editing_)
        return;
    // A selection is deleted as it stands; a bare caret takes the cluster before it, and at the
    // start of the text nothing happens and the delegate is not asked.
    Utf16Range range = selection_;
    if (range.length == 0) {
        if (range.location == 0)
            return;
        // One character as the eye sees it: an emoji with its skin tone, a flag,
        // a joined family or a letter with its accent goes whole.
        const size_t start = TextClusters::before(Utf16::toUtf16(text_), range.location);
        range = {start, range.location - start};
    }
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock(); d && !d->shouldChangeCharactersInRange(*this, range, ""))
        return;
    replace(range, "");
}

// One dot for each UTF-16 unit, not for each visible character, so that indexes into text_ also
// hold in the masked line. An emoji of two units shows two dots.
std::string TextField::displayText() const
{
    if (!keyboardTraits().secureTextEntry)
        return text_;
    std::string dots;
    for (size_t i = 0, n = Utf16::length(text_); i < n; ++i)
        dots += "\u25CF";
    return dots;
}

std::string TextField::describeProperties() const
{
    std::string out = Control::describeProperties();
    if (!placeholder_.empty())
        out += " placeholder=\"" + placeholder_ + "\"";
    if (editing_)
        out += " editing";
    return out;
}

// Leaving the window ends editing without asking, since a refusal could not keep the field on
// screen. A first responder that arrives in a window is registered with the keyboard again.
void TextField::didMoveToWindow()
{
    Control::didMoveToWindow();
    if (!window() && isFirstResponder())
        finishEditing(false);
    else if (window() && isFirstResponder())
        Keyboard::sharedKeyboard().inputDidBecomeFirstResponder(this, this);
}

} // namespace platform
