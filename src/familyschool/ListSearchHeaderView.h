#pragma once
// The header of the message search outside the favourites: the search bar, the
// month label with its month button, and the search button. The search screen
// connects the bar, the label and the buttons' actions.
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Button;
class Label;
class SearchBar;
} // namespace platform

namespace hs {

class ListSearchHeaderView : public platform::View {
public:
    static constexpr double kHeight = 95;
    static constexpr const char* kSearchTitle = "搜索";

    explicit ListSearchHeaderView(const platform::Rect& frame = platform::Rect(0, 0, 320, kHeight));
    ~ListSearchHeaderView() override;

    const std::shared_ptr<platform::Button>& searchBtn() const { return searchBtn_; }
    const std::shared_ptr<platform::SearchBar>& searchBar() const { return searchBar_; }
    const std::shared_ptr<platform::Label>& monthLabel() const { return monthLabel_; }
    const std::shared_ptr<platform::Button>& monthBtn() const { return monthBtn_; }

private:
    std::shared_ptr<platform::SearchBar> searchBar_;
    std::shared_ptr<platform::Label> monthLabel_;
    std::shared_ptr<platform::Button> monthBtn_;
    std::shared_ptr<platform::Button> searchBtn_;
};

} // namespace hs
