#pragma once
// The base of the older community grids (albums, photos, album choice): a
// vertical paging grid of 3 columns with its page control, cells of a picture
// and a caption, the skinned bar with the back button, and the loading overlay
// and toasts of these pages. While on screen the album and photo grids answer
// a tapped chat banner ("ShowNotifition") with the older chat screen.
#include "screenkit/ChatBannerAnswer.h"
#include "screenkit/HuoDongBaseVC.h"
#include "widgets/FlipGridView.h"

#include "platform/ui/SelfDelegate.h"

#include <memory>
#include <string>

namespace platform {
class PageControl;
}

namespace hs {

class FlipGridViewDefaultCell;

class CommunityAlbumGrid : public HuoDongBaseVC, public FlipGridViewDataSource, public FlipGridViewDelegate {
public:
    static constexpr const char* kLoadFailed = "通讯失败";
    static constexpr const char* kNoMore = "已没有更多数据";

    CommunityAlbumGrid();
    ~CommunityAlbumGrid() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    // The answer to a tapped chat banner: the older chat screen over the grid.
    void ShowNotifitionPage();

    const std::shared_ptr<FlipGridView>& gridView() const { return gridView_; }
    const std::shared_ptr<platform::PageControl>& pageControl() const { return pageControl_; }
    bool isLoading() const { return upload_; }

    void loadMoreForGrid() override { }
    void gridViewChangedPageToIndex(FlipGridView&, int) override { setupPageControl(); }

protected:
    void setupPageControl();
    // Reloads the grid and ends its load-more state (and its refresh, when asked).
    void LoadDataFinished(bool endRefresh);
    std::shared_ptr<FlipGridViewCell> pictureCell(const std::string& caption, const std::string& url, bool placeholder);
    void showLoading(const std::string& text);
    void hideLoading();
    void tell(const std::string& text);
    // Whether the page hears the chat banner (the album choice does not).
    virtual bool answersChatBanner() const { return true; }

    bool upload_ = false;

private:
    std::shared_ptr<FlipGridView> gridView_;
    std::shared_ptr<platform::PageControl> pageControl_;
    platform::SelfDelegate self_;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
