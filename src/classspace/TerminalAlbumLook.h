#pragma once
// What the first-generation album screens share: each is the root of a
// navigation stack presented over its opener, with the skinned bar and a
// "back.png" button that dismisses the stack, and the album grids show their
// records as picture cells in three columns of the paging grid (five rows on a
// 568-point screen, four otherwise).
#include "widgets/FlipGridView.h"

#include <functional>
#include <memory>
#include <string>

namespace platform {
class PageControl;
class ViewController;
} // namespace platform

namespace hs {

class FlipGridViewCell;

class TerminalAlbumLook {
public:
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kFailureText = "通讯失败";
    static constexpr const char* kLoadFailureTitle = "获取数据失败";
    static constexpr const char* kNoMoreText = "已没有更多数据";
    // Stays in the middle of an empty list whose screen has no empty text of its own.
    static constexpr const char* kPageSize = "20";
    static constexpr const char* kOkTitle = "确定";

    // The skinned bar, the title and the back button: `back` when given (the
    // screen's own backPage), else one that dismisses the stack.
    static void styleBar(
        platform::ViewController& screen, const std::string& title, std::function<void()> back = nullptr);
    // The grid over the screen's view, served by `owner`.
    template<class Owner>
    static std::shared_ptr<FlipGridView> makeGrid(platform::ViewController& screen, const std::shared_ptr<Owner>& owner)
    {
        return makeGrid(screen, std::weak_ptr<FlipGridViewDataSource>(owner), std::weak_ptr<FlipGridViewDelegate>(owner));
    }
    static std::shared_ptr<FlipGridView> makeGrid(platform::ViewController& screen,
        std::weak_ptr<FlipGridViewDataSource> dataSource, std::weak_ptr<FlipGridViewDelegate> delegate);
    // The page indicator at the foot of `grid` (hidden while the grid has one page).
    static std::shared_ptr<platform::PageControl> makePageControl(platform::ViewController& screen, const FlipGridView& grid);
    // A picture cell with a caption band; the picture is loaded from `url` (retrying failed addresses).
    static std::shared_ptr<FlipGridViewCell> pictureCell(const std::string& caption, const std::string& url);
    // Presents `root` in a navigation stack of its own over `opener`.
    static void present(platform::ViewController& opener, const std::shared_ptr<platform::ViewController>& root,
        bool animated);
};

} // namespace hs
