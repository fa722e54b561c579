/*
 * Stores the values and tells a single listener about changes. The setters for shown content write
 * the new value first and then call changed(), so a handler that reads the item back sees the new
 * state. The call is made inside the setter, before it returns.
 */
#pragma once
// What a screen shows in the navigation bar: title or title view, left and
// right buttons, the back button it gives the screen above it.
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class NavigationItem {
public:
    NavigationItem() = default;
    // Sets the title without a notice, since no handler can be attached yet.
    explicit NavigationItem(std::string title) : title_(std::move(title)) { }

    const std::string& title() const { return title_; }
    void setTitle(const std::string& title)
    {
        title_ = title;
        changed();
    }
    const View::Ptr& titleView() const { return titleView_; }
    void setTitleView(View::Ptr view)
    {
        titleView_ = std::move(view);
        changed();
    }
    const std::string& prompt() const { return prompt_; }
    void setPrompt(const std::string& prompt)
    {
        prompt_ = prompt;
        changed();
    }

    // The single-button getters and setters work on the same lists as the plural ones: this gives
    // the first entry or null, and setting a single button drops the others.
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const
    {
        return left_.empty() ? nullptr : left_.front();
    }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const
    {
        return right_.empty() ? nullptr : right_.front();
    }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item)
    {
        back_ = std::move(item);
        changed();
    }
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides, bool animated = false);

    // The bar that shows this item listens here.
    void setChangeHandler(std::function<void()> handler) { onChange_ = std::move(handler); }

private:
    // Does not compare old and new values, so setting the same title twice notifies twice. Without
    // a handler it does nothing.
    void changed()
    {
        if (onChange_)
            onChange_();
    }

    std::string title_;
    View::Ptr titleView_;
    std::string prompt_;
    std::vector<std::shared_ptr<BarButtonItem>> left_;
    std::vector<std::shared_ptr<BarButtonItem>> right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
    // One slot: setting a new handler replaces the former one, and an empty function stops the
    // notices.
    std::function<void()> onChange_;
};

} // namespace platform
