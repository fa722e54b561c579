/*
 * Builds the bar from a text field and a cancel button and turns their events into
 * SearchBarDelegate calls. Editing questions travel from the field through FieldDelegate, text
 * changes through an EditingChanged action, and cancel taps through cancelTapped. The delegate is
 * held weakly and looked up anew for each call, so it may be replaced or go away between calls.
 */
#include "platform/ui/SearchBar.h"

#include "platform/ui/Button.h"

namespace platform {

// Passes the field's questions on to the search bar's delegate.
class SearchBar::FieldDelegate : public TextFieldDelegate {
public:
    explicit FieldDelegate(SearchBar* bar) : bar_(bar) { }
    bool textFieldShouldBeginEditing(TextField&) override
    {
        // The locked pointer keeps the delegate alive during the call; without a delegate the
        // answer is yes.
        auto d = bar_->delegate_.lock();
        return !d || d->searchBarShouldBeginEditing(*bar_);
    }
    void textFieldDidBeginEditing(TextField&) override
    {
        if (auto d = bar_->delegate_.lock())
            d->searchBarTextDidBeginEditing(*bar_);
    }
    bool textFieldShouldEndEditing(TextField&) override
    {
        auto d = bar_->delegate_.lock();
        return !d || d->searchBarShouldEndEditing(*bar_);
    }
    void textFieldDidEndEditing(TextField&) override
    {
        if (auto d = bar_->delegate_.lock())
            d->searchBarTextDidEndEditing(*bar_);
    }
    bool shouldChangeCharactersInRange(TextField&, Utf16Range range, const std::string& s) override
    {
        auto d = bar_->delegate_.lock();
        return !d || d->shouldChangeTextInRange(*bar_, range, s);
    }
    bool textFieldShouldReturn(TextField&) override
    {
        if (auto d = bar_->delegate_.lock())
            d->searchBarSearchButtonClicked(*bar_);
        // False with or without a delegate; ending the editing is left to the delegate, as
        // SearchDisplayController does in its handler.
        return false;
    }

private:
    // A plain pointer, since the bar owns this object through fieldDelegate_ and a shared one
    // would form a cycle.
    SearchBar* bar_;
};

SearchBar::SearchBar() : SearchBar(Rect(0, 0, 320, 44)) { }

SearchBar::SearchBar(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color(0.79, 0.81, 0.84));
    field_ = std::make_shared<TextField>();
    field_->setBorderStyle(TextBorderStyle::RoundedRect);
    field_->setBackgroundColor(Color::white());
    field_->setReturnKeyType(ReturnKeyType::Search);
    field_->setEnablesReturnKeyAutomatically(true);
    field_->setClearButtonMode(TextFieldViewMode::WhileEditing);
    field_->setAccessibilityIdentifier("searchField");
    fieldDelegate_ = std::make_shared<FieldDelegate>(this);
    field_->setDelegate(fieldDelegate_);
    // searchField() lets others keep the field longer than the bar, so the action checks the life
    // token before it touches this.
    field_->addAction(
        ControlEvent::EditingChanged, [this, life = std::weak_ptr<void>(lifeToken())](Control&) {
            auto alive = life.lock();
            if (!alive)
                return;
            if (auto d = delegate_.lock())
                d->textDidChange(*this, field_->text());
        });
    addSubview(field_);
}

SearchBar::~SearchBar() = default;

const std::string& SearchBar::text() const
{
    return field_->text();
}

void SearchBar::setText(const std::string& text)
{
    field_->setText(text);
}

const std::string& SearchBar::placeholder() const
{
    return field_->placeholder();
}

void SearchBar::setPlaceholder(const std::string& placeholder)
{
    field_->setPlaceholder(placeholder);
}

void SearchBar::setShowsCancelButton(bool show, bool)
{
    showsCancel_ = show;
    // Made on first show and kept when hidden, so showing it again reuses the same button and
    // target.
    if (show && !cancel_) {
        cancel_ = std::make_shared<Button>(ButtonType::System);
        cancel_->setTitle("取消");
        cancel_->addTarget(this, &SearchBar::cancelTapped, ControlEvent::TouchUpInside);
    }
    if (cancel_) {
        if (show && cancel_->superview() != this)
            addSubview(cancel_);
        else if (!show)
            cancel_->removeFromSuperview();
    }
    // The field's width depends on showsCancel_.
    setNeedsLayout();
}

std::shared_ptr<Button> SearchBar::cancelButton() const
{
    return showsCancel_ ? cancel_ : nullptr;
}

void SearchBar::cancelTapped()
{
    // Keeps the bar alive if the delegate drops its last owner during the call.
    auto keep = weak_from_this().lock();
    if (auto d = delegate_.lock())
        d->searchBarCancelButtonClicked(*this);
}

bool SearchBar::becomeFirstResponder()
{
    return field_->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder()
{
    return field_->resignFirstResponder();
}

void SearchBar::layoutSubviews()
{
    Rect b = bounds();
    double right = b.width() - 8;
    // At 320 wide the field spans 8 to 312; with the button, placed at 260 to 312, the field ends
    // at 254, leaving a gap of 6.
    if (showsCancel_ && cancel_) {
        cancel_->setFrame(Rect(b.width() - 60, (b.height() - 30) / 2, 52, 30));
        right = b.width() - 66;
    }
    field_->setFrame(Rect(8, (b.height() - 28) / 2, right - 8, 28));
}

} // namespace platform
