#pragma once
// The first-generation album screen of a class: the albums of the stored class
// "classid" as a grid of covers with their names, 20 at a time (pull down for
// the first page, pull up for the next, after the last album's id), a new
// class album from a name prompt ("新建"), and a tap that opens the album's
// photo grid with the album stored under "aid" and "aidname". The root of a
// navigation stack of its own, closed by its back button.
#include "classspace/ClassAlbumCoverGrid.h"
#include "screenkit/ChatBannerAnswer.h"

namespace hs {

class ShakingAlertView;

class AlbumViewController : public ClassAlbumCoverGrid {
public:
    static constexpr const char* kTitle = "相册";
    static constexpr const char* kNewTitle = "新建";
    static constexpr const char* kPromptTitle = "创建相册";
    static constexpr const char* kNoAlbumsText = "此班级暂无相册";
    static constexpr const char* kCreatedText = "新增相册成功";
    static constexpr const char* kCreateFailureTitle = "新增相册失败";

    AlbumViewController();
    ~AlbumViewController() override;

    void viewDidLoad() override;

    void new_album();
    void addAlbum();

    void gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index) override;
    void gridViewDidDoubleTapCell(FlipGridView&, FlipGridViewCell&, int index) override;

    bool isBusy() const { return isLoading() || create_.isBusy(); }
    const std::shared_ptr<ShakingAlertView>& prompt() const { return prompt_; }
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A chat banner tapped while the screen is on screen: the older chat screen over it.
    void ShowNotifitionPage();

protected:
    std::string emptyText() const override { return kNoAlbumsText; }

private:
    std::shared_ptr<ShakingAlertView> prompt_;
    RequestSlot create_{RequestSlot::Policy::RefuseWhileBusy};
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
