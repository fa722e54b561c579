#pragma once
// The photo grid of one first-generation album (the album stored under "aid",
// read for every request, titled with "aidname" as it stood when the grid
// opened): thumbnails with their comment counts, 20 at a time after the last
// photo's id, pull down for the first page and pull up for the next. A tap
// stores the photo's id under "pid" and opens the photo page with the photo's
// record; "新建" offers the camera or the library and opens the upload page
// with the picture taken. The title opens a drop-down menu: "刷新页面" reads
// the first page again, "发照片" offers the camera or the library as "新建"
// does. Replies reach the grid also while the photo page or the upload page
// covers it.
#include "classspace/TerminalAlbumGrid.h"
#include "clients/classspace/AlbumDetailInfo.h"
#include "screenkit/ChatBannerAnswer.h"

namespace platform {
class Button;
class DropDownMenu;
} // namespace platform

namespace hs {

class PhotoUploadPicker;

class AlbumDetailViewController : public TerminalAlbumGrid<AlbumDetailInfo> {
public:
    static constexpr const char* kNewTitle = "新建";
    static constexpr const char* kNoPhotosText = "此相册无照片";
    static constexpr const char* kCountFormat = "评论数:";
    static constexpr const char* kRefreshItem = "刷新页面";
    static constexpr const char* kSendPhotoItem = "发照片";

    AlbumDetailViewController();
    ~AlbumDetailViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // The sheet "上传图片" with the camera and the library.
    void uploadpic();
    // Opens the upload page with a picture taken or picked.
    void openUpload(const platform::ImagePtr& picture);
    // Opens the drop-down menu, or closes it when it is open.
    void showMenu();
    const std::shared_ptr<platform::DropDownMenu>& menu() const { return menu_; }

    std::shared_ptr<FlipGridViewCell> gridViewCellAtIndex(FlipGridView& grid, int index) override;
    void gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index) override;

    const std::vector<AlbumDetailInfo>& photos() const { return records(); }
    bool isBusy() const { return isLoading(); }
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // A chat banner tapped while the screen is on screen: the older chat screen over it.
    void ShowNotifitionPage();

protected:
    platform::HttpRequestOperation::Ptr requestPage(const std::string& cursor, AlbumClient::Reply<Page> done) override;
    std::string cursorAfter(const AlbumDetailInfo& photo) const override { return photo.pid; }
    std::string emptyText() const override { return kNoPhotosText; }

private:
    void menuItemChosen(int index);

    std::shared_ptr<PhotoUploadPicker> picker_;
    std::shared_ptr<platform::Button> titleButton_;
    std::shared_ptr<platform::DropDownMenu> menu_;
    ChatBannerAnswer chatBanner_;
};

} // namespace hs
