#pragma once
// A menu that drops down under the navigation bar: one button per item (title,
// optional subtitle under it and optional image), the screen below dimmed; its
// colours come from its style. Choosing an item closes the
// menu and calls back with its index; a tap on the dimmed part closes it.
#include "platform/ui/View.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class Button;
class PopupPresenter;

struct DropDownMenuItem {
    std::string title;
    std::string imageName; // "" for none
    std::string subtitle{}; // "" for none
};

struct DropDownMenuStyle {
    Color background = Color::white();
    Color text = Color::darkGray();
    Color subtitleText = Color::gray();
    std::optional<Color> textShadow;
};

class DropDownMenu : public std::enable_shared_from_this<DropDownMenu> {
public:
    static constexpr double kItemHeight = 44;
    // Status bar and navigation bar.
    static constexpr double kTop = 64;

    static std::shared_ptr<DropDownMenu> make(std::vector<DropDownMenuItem> items, DropDownMenuStyle style = {});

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
    const std::shared_ptr<View>& panel() const { return panel_; }

private:
    DropDownMenu(std::vector<DropDownMenuItem> items, DropDownMenuStyle style)
        : items_(std::move(items)), style_(std::move(style))
    {
    }
    void build();
    void choose(int index);

    std::vector<DropDownMenuItem> items_;
    DropDownMenuStyle style_;
    std::vector<std::shared_ptr<Button>> buttons_;
    std::shared_ptr<View> panel_;
    std::shared_ptr<PopupPresenter> presenter_;
    std::function<void(int)> onSelect_;
    std::function<void()> onDismiss_;
    int selected_ = -1;
};

} // namespace platform
