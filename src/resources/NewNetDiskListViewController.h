#pragma once
// "个人网盘" / "班级网盘": the files shared on the community net disk of the user
// (class id "0") or of one of the user's classes. A file already in the download
// folder shows "打开" (green) and opens in the document preview, presented
// with the skin's picture behind its bar and its item black, without a
// request; any other shows "下载" (blue) and goes to the download sheet, whose
// success reloads the list. The class disk switches class through the class
// list under its class bar or the drop-down menu of its title; the upload button
// opens the upload page, whose success reloads the list. The daily lucky draw
// rides along (page "17" personal, "18" class).
#include "resources/DownloadView.h"
#include "screenkit/RecordListVC.h"
#include "widgets/CustomTableMenu.h"
#include "clients/resources/NetDiskItemModel.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class Control;
class DropDownMenu;
class GestureRecognizer;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class DailyDrawHook;

class NewNetDiskListViewController : public RecordListVC<NetDiskItemModel>,
                                     public DownloadViewDelegate,
                                     public CustomTableMenuDelegate {
public:
    static constexpr const char* kPersonalTitle = "个人网盘";
    static constexpr const char* kClassTitle = "班级网盘";
    static constexpr const char* kPersonalDrawPageCode = "17";
    static constexpr const char* kClassDrawPageCode = "18";
    static constexpr const char* kFailed = "通讯失败";
    static constexpr const char* kOpenTitle = "打开";
    static constexpr const char* kDownloadTitle = "下载";
    static constexpr const char* kSheetTitle = "切换日期";
    // Where the rows would be when the disk holds no file.
    static constexpr const char* kPersonalEmpty = "网盘里还没有文件,点右上角上传一个";
    static constexpr const char* kClassEmpty = "班级网盘里还没有文件";
    static constexpr double kClassBarHeight = 36;
    // The class bar's indicator: the list closed (it opens downwards) and open.
    static constexpr const char* kListClosedImage = "blackdown.png";
    static constexpr const char* kListOpenImage = "blackup.png";

    NewNetDiskListViewController();
    ~NewNetDiskListViewController() override;

    // 0 the personal disk, any other the class disk; before the view loads.
    void setDiskType(long long type) { diskType_ = type; }
    long long diskType() const { return diskType_; }
    bool isClassDisk() const { return diskType_ != 0; }
    const std::string& currentClassId() const { return currentClassId_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void onUpload();
    void onDownload(platform::Control& sender);
    void showClassList();
    void handleSingleFingerEvent();
    // A left swipe on the title: opens or closes the drop-down menu once the
    // stroke ended.
    void didSwipedLeft(platform::GestureRecognizer& swipe);
    void headerRereshing() override { reloadFirstPage(); }
    void didSelectIndex(int index, const std::string& className) override;
    void downloadViewCompleted(DownloadView& sheet) override;

    // The record's file in the download folder (nothing without a login name).
    static std::optional<std::string> localPath(const NetDiskItemModel& record);
    static bool isDownloaded(const NetDiskItemModel& record);
    // The height of the record's row on a view of `width`.
    double rowHeight(const NetDiskItemModel& record) const;

    const std::shared_ptr<CustomTableMenu>& classMenu() const { return classMenu_; }
    const std::shared_ptr<platform::DropDownMenu>& menu() const { return menu_; }
    const std::shared_ptr<platform::Label>& classLabel() const { return classLabel_; }
    const std::shared_ptr<platform::ImageView>& headRightIV() const { return headRightIV_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath& path) override;

protected:
    platform::TableViewCell::Ptr cellForRecord(
        platform::TableView& table, const NetDiskItemModel& record, int row) override;
    void didSelectRecord(const NetDiskItemModel&, int) override { }
    platform::HttpRequestOperation::Ptr requestPage(int page, PageDone done) override;
    int pageSize() const override { return kWholeList; }
    void pageFailed(int page, const CallError& error) override;

private:
    // The list of one disk: a class's, or "0" for the user's own.
    platform::HttpRequestOperation::Ptr getListDataWithClassId(const std::string& classId, PageDone done);

    // The disk's list comes whole: no reply is a short page.
    static constexpr int kWholeList = 1 << 30;

    struct RowLayout {
        platform::Rect name, subtitle, desc;
    };
    RowLayout layoutRow(const NetDiskItemModel& record) const;
    std::string subtitleText(const NetDiskItemModel& record) const;
    void buildClassBar();
    void chooseClass(size_t index);
    // Opens the drop-down menu of the classes, or closes it when it is open.
    void showMenu();
    void setClassLabel(size_t index);
    // The record's file on the device, under the record's own name.
    void openPreview(const NetDiskItemModel& record, const std::string& path);

    long long diskType_ = 0;
    std::string currentClassId_;
    bool isFirstEnter_ = true;
    bool bDropMenu_ = false;
    // The file an "打开" found gone from the device: it opens once it is back.
    std::optional<NetDiskItemModel> openWhenArrived_;
    std::shared_ptr<DailyDrawHook> draw_;
    platform::View::Ptr classBar_;
    std::shared_ptr<platform::Label> classLabel_;
    std::shared_ptr<platform::ImageView> headRightIV_;
    std::shared_ptr<platform::Button> titleButton_;
    std::shared_ptr<CustomTableMenu> classMenu_;
    std::shared_ptr<platform::DropDownMenu> menu_;
};

} // namespace hs
