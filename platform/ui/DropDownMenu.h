#pragma once
// A menu that drops down under the navigation bar: one button per item (title
// and optional image), the screen below dimmed. Choosing an item closes the
// menu and calls back with its index; a tap on the dimmed part closes it.
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

class Button;
class PopupPresenter;

struct DropDownMenuItem {
    std::string title;
    std::string imageName; // "" for none
};

class DropDownMenu : public std::enable_shared_from_this<DropDownMenu> {
public:
    static constexpr double kItemHeight = 44;
    // Status bar and navigation bar.
    static constexpr double kTop = 64;

    static std::shared_ptr<DropDownMenu> make(std::vector<DropDownMenuItem> items);

    void setSelectionHandler(std::function<void(int index)> handler) { onSelect_ = std::move(handler); }
    void setDismissHandler(std::function<void()> handler) { onDismiss_ = std::move(handler); }
    // The item drawn as the current one.
    void setSelectedIndex(int index);
    int selectedIndex() const { return selected_; }

    void show(View* host = nullptr);
    void dismiss();
    bool isShown() const;
    void toggle(View* host = nullptr);
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttons_; }

private:
    explicit DropDownMenu(std::vector<DropDownMenuItem> items) : items_(std::move(items)) { }
    void build();
    void choose(int index);

    std::vector<DropDownMenuItem> items_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> panel_;
    std::shared_ptr<PopupPresenter> presenter_;
    std::function<void(int)> onSelect_;
    std::function<void()> onDismiss_;
    int selected_ = -1;
};

} // namespace platform
