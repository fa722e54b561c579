#pragma once
// A search field with an optional cancel button. Its return key is Search:
// pressing it tells the delegate of the search; the cancel button tells of the
// cancel. Typing is reported with the whole new text.
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

class Button;
class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) { }
    virtual bool searchBarShouldEndEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidEndEditing(SearchBar&) { }
    virtual void textDidChange(SearchBar&, const std::string& /*searchText*/) { }
    virtual bool shouldChangeTextInRange(SearchBar&, Utf16Range, const std::string&) { return true; }
    virtual void searchBarSearchButtonClicked(SearchBar&) { }
    virtual void searchBarCancelButtonClicked(SearchBar&) { }
};

class SearchBar : public View {
public:
    SearchBar();
    explicit SearchBar(const Rect& frame);
    ~SearchBar() override;

    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }

    const std::string& text() const;
    void setText(const std::string& text);
    const std::string& placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    bool showsCancelButton() const { return showsCancel_; }
    void setShowsCancelButton(bool show, bool animated = false);
    // The cancel button while shown, else nullptr.
    std::shared_ptr<Button> cancelButton() const;
    const Color& barTintColor() const { return barTint_; }
    void setBarTintColor(const Color& c) { barTint_ = c; }
    const std::shared_ptr<TextField>& searchField() const { return field_; }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponderInside() const { return field_->isFirstResponder(); }

    void layoutSubviews() override;

private:
    class FieldDelegate;
    void cancelTapped();

    std::weak_ptr<SearchBarDelegate> delegate_;
    std::shared_ptr<TextField> field_;
    std::shared_ptr<FieldDelegate> fieldDelegate_;
    std::shared_ptr<Button> cancel_;
    bool showsCancel_ = false;
    Color barTint_;
};

} // namespace platform
