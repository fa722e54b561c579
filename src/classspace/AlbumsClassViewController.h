#pragma once
// The photo albums of the community platform in one of two modes, set before
// the view loads: type 0 the albums of one class of the signed-in community
// user ("班级相册", the last class of the user's list first, switched in the
// class bar); any other type the user's own albums ("个人相册", with the add
// button that opens the form for a new album). A row opens the album's photo
// grid. Page 1 is read again whenever the screen comes into view; the footer
// appends further pages until one comes back empty. A reply for a class no
// longer shown is dropped. Lucky draw page "16" (class) or "15" (personal).
#include "classspace/ClassSwitchBar.h"
#include "clients/classspace/CommunityAlbumRecord.h"
#include "core/RequestSlot.h"
#include "screenkit/RecordListVC.h"

#include "classspace/NewAlbumForm.h"

#include <memory>
#include <string>

namespace platform {
class ProgressHud;
}

namespace hs {

class DailyDrawHook;

class AlbumsClassViewController : public RecordListVC<CommunityAlbumRecord> {
public:
    static constexpr const char* kClassTitle = "班级相册";
    static constexpr const char* kPersonalTitle = "个人相册";
    static constexpr const char* kClassDrawPageCode = "16";
    static constexpr const char* kPersonalDrawPageCode = "15";
    static constexpr const char* kLoadingText = "加载中...";
    static constexpr const char* kFailed = "通讯失败";
    static constexpr const char* kFormAlertTitle = "朗悦";
    static constexpr const char* kNameEmpty = "相册名不能为空";
    static constexpr const char* kDescriptionEmpty = "相册描述不能为空";
    static constexpr const char* kAdded = "添加成功";
    static constexpr const char* kAddFailed = "添加失败";
    static constexpr const char* kDoneTitle = "完成";

    AlbumsClassViewController();
    ~AlbumsClassViewController() override;

    // 0 class albums, anything else personal albums; before the view loads.
    void setType(unsigned type) { type_ = type; }
    unsigned type() const { return type_; }
    bool isClassAlbums() const { return type_ == 0; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    // Class mode: the class listed (empty: none).
    std::string currentClassId() const { return classBar_ ? classBar_->currentClassId() : std::string(); }
    const std::shared_ptr<ClassSwitchBar>& classBar() const { return classBar_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

    // --- the create form (personal mode)
    // The add button: shows the form, or hides it again.
    void addAlbums();
    // "完成": checks the fields and sends the new album.
    void createNewAlbum();
    bool isCreateNewAlbumsShow() const { return isCreateNewAlbumsShow_; }
    const std::shared_ptr<NewAlbumForm>& createForm() const { return createForm_; }
    const std::shared_ptr<platform::TextField>& nameField() const { return createForm_->nameField(); }
    const std::shared_ptr<platform::TextView>& descriptionField() const
    {
        return createForm_->descriptionField();
    }
    bool isCreating() const { return create_.isBusy(); }

    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;

protected:
    platform::TableViewCell::Ptr cellForRecord(
        platform::TableView& table, const CommunityAlbumRecord& album, int row) override;
    void didSelectRecord(const CommunityAlbumRecord& album, int row) override;
    platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) override;
    void pageFailed(int page, const CallError& error) override;
    bool loadsFirstPageOnLoad() const override { return false; }
    // The server decides how many albums a page holds: only an empty page is the last.
    int pageSize() const override { return 1; }

private:
    void setRightNavItem();
    // A refused album: the form is shown again holding the name and description sent.
    void restoreForm(const std::string& name, const std::string& description);
    void showLoading();
    void endLoading();

    unsigned type_ = 0;
    std::shared_ptr<ClassSwitchBar> classBar_;
    std::shared_ptr<DailyDrawHook> draw_;
    std::shared_ptr<platform::ProgressHud> loadingHud_;
    int loadSerial_ = 0;
    bool isCreateNewAlbumsShow_ = false;
    std::shared_ptr<NewAlbumForm> createForm_;
    RequestSlot create_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
