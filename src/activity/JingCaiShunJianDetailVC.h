/*
 * Declares a controller that is at once the data source and delegate of its moments table, the
 * delegate of its cells and the delegate of the photo picker. State falls into three groups: the
 * fetched lists, the upload panel's input, and one request slot for each kind of call, with
 * praises split further by moment. The public accessors only read that state. Views exist from
 * viewDidLoad on, so the view accessors return null pointers before it.
 */
#pragma once
// "精彩瞬间" of one event: two tabs, the moments users posted (praise,
// comments, the picture full size, and "上传" of a new moment for review) and
// the event's works as tiles. Praise and comment buttons act on the moment of
// their own row.
#include "activity/FormKeyboardLift.h"
#include "activity/JingCaiShunJianCell.h"
#include "activity/PickedWorkFile.h"
#include "activity/ZuoPingTableSource.h"
#include "clients/activity/ActInfo_sq.h"
#include "clients/activity/ActsInfo_sq.h"
#include "clients/activity/HuoDongUsual_sq.h"
#include "clients/activity/MomentsInfo_sq.h"
#include "core/RequestSlot.h"
#include "core/ServiceResult.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TableView.h"
#include "screenkit/HuoDongBaseVC.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Button;
struct Notification;
} // namespace platform

namespace hs {

class BorderBtn;
class PlaceholderTextView;

class JingCaiShunJianDetailVC : public HuoDongBaseVC,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public JingCaiShunJianCellDelegate,
                                public platform::ImagePickerControllerDelegate {
public:
    static constexpr const char* kTitle = "精彩瞬间";
    // Caption of the bar button that opens the panel; it is present on the moments tab only.
    static constexpr const char* kUploadTitle = "上传";
    static constexpr const char* kNoDataAlert = "暂无数据！";
    static constexpr const char* kNeedFile = "请选择文件";
    static constexpr const char* kUploaded = "上传成功，等待审核！";
    // A fixed label shown for whatever file was picked. The name sent to the server comes from
    // PickedWorkFile::fileName instead.
    static constexpr const char* kPickedFileText = "public.jpg";
    static constexpr const char* kUploadFailed = "上传失败，请检查网络后重试";
    // Only the first page is requested, so this is also the most moments the screen asks for.
    static constexpr long long kMomentsPageSize = 25;
    static constexpr long long kWorksPageSize = 1000;

    explicit JingCaiShunJianDetailVC(ActInfo_sq actInfo);
    ~JingCaiShunJianDetailVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void jingcaiBtnDown();
    void zuoPingBtnDown();
    void loadNetWork();
    void loadZuoPingList();
    // Called for a pull on either table; selectIndex_ tells which list to fetch.
    void headerRereshing() override;
    void showUploadView();
    // Serves both 取消 and a successful upload.
    void hiddenUploadView();
    void huoDongTypeBtnDown();
    void huodongChanged(const platform::Notification& notification);
    void showImageChoicePhotoLibrary();
    void doUpload();
    // Sends the file as a moment of the chosen activity, with the panel's description.
    void upLoadWithData(HuoDongClient_sq::UploadFile upload, PickedWorkFile::Type type);
    // Closes the keyboard of the panel's description.
    void closeKeyBoard();

    // Moment rows.
    void dianBtnDown(int row) override;
    void pingLunBtnDown(int row) override;
    void capBtnDown(const platform::ImagePtr& image) override;

    int numberOfRowsInSection(platform::TableView&, int section) override;
    double heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) override;
    platform::TableViewCell::Ptr cellForRowAtIndexPath(
        platform::TableView& table, const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::TableView& table, const platform::IndexPath& indexPath) override;

    void didFinishPickingMedia(platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

    int selectIndex() const { return selectIndex_; }
    const ActInfo_sq& actInfo() const { return actInfo_; }
    const std::vector<MomentsInfo_sq>& jcsjArray() const { return jcsjArray_; }
    // Refers to the vector inside the works' source, so its contents change with each successful
    // load.
    const std::vector<WorkInfo_sq>& zuopingArray() const { return works_->works; }
    const std::optional<std::string>& eventTypeId() const { return eventTypeId_; }
    // These return references to the members themselves; copy the pointer to keep a view beyond
    // the controller's life.
    const std::shared_ptr<platform::TableView>& jingCaiTableView() const { return jingCaiTableView_; }
    const std::shared_ptr<platform::TableView>& zuoPingTableView() const { return zuoPingTableView_; }
    const std::shared_ptr<platform::Button>& jingcaiBtn() const { return jingcaiBtn_; }
    const std::shared_ptr<platform::Button>& zuoPingBtn() const { return zuoPingBtn_; }
    const std::shared_ptr<platform::View>& uploadView() const { return uploadView_; }
    const std::shared_ptr<BorderBtn>& huoBtn() const { return huoBtn_; }
    const std::shared_ptr<BorderBtn>& fileNameBtn() const { return fileNameBtn_; }
    const std::shared_ptr<PlaceholderTextView>& zuopingDescription() const { return zuopingDescription_; }
    const std::shared_ptr<platform::Button>& sendButton() const { return sendButton_; }
    PickedWorkFile::Type type() const { return file_.type(); }
    bool hasFile() const { return !file_.empty(); }

private:
    void setRightNavItem();
    void initUploadView();
    void showTab(int index);
    void praiseAnswered(const ServiceResult<HuoDongUsual_sq>& result);
    void uploaded(const ServiceResult<HuoDongUsual_sq>& result);
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide(const platform::Notification& notification);
    static void logError(const CallError& error);

    // Supplies the event id for both lists and the fallback id for an upload.
    ActInfo_sq actInfo_;
    // 0 for the moments, 1 for the works; written by showTab.
    int selectIndex_ = 0;
    // Holds the picked file between the picker and doUpload, which refuses to send while it is
    // empty.
    PickedWorkFile file_;
    FormKeyboardLift lift_;
    // Replaced whole by each accepted answer, so a row number is good only until the next load;
    // row handlers check it against the size.
    std::vector<MomentsInfo_sq> jcsjArray_;
    // Choices for the activity sheet; the row in its answer is an index into this vector.
    std::vector<ActsInfo_sq> huodongArray_;
    // Id sent with an upload. Without a value the event's own id is used.
    std::optional<std::string> eventTypeId_;
    // Shared with the works table's wiring. Its onOpen callback holds a raw pointer to this
    // controller.
    std::shared_ptr<ZuoPingTableSource> works_;
    std::shared_ptr<platform::Button> jingcaiBtn_;
    std::shared_ptr<platform::Button> zuoPingBtn_;
    std::shared_ptr<platform::View> redLineView_;
    std::shared_ptr<platform::TableView> jingCaiTableView_;
    std::shared_ptr<platform::TableView> zuoPingTableView_;
    std::shared_ptr<platform::View> uploadView_;
    std::shared_ptr<platform::View> uploadBox_;
    std::shared_ptr<BorderBtn> huoBtn_;
    std::shared_ptr<BorderBtn> fileNameBtn_;
    std::shared_ptr<PlaceholderTextView> zuopingDescription_;
    std::shared_ptr<platform::Button> sendButton_;
    // True from the opening of the activity sheet until its answer arrives or the panel closes.
    bool awaitingActivity_ = false;
    // The slots are declared after the data and views their handlers touch, so they are destroyed
    // before them. For the three loads a newer request takes the place of a running one, as only
    // the latest list matters.
    RequestSlot acts_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot moments_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot worksLoad_{RequestSlot::Policy::ReplaceRunning};
    // One praise at a time per moment (a press while it runs is ignored);
    // praises of different moments go side by side.
    std::map<std::string, std::unique_ptr<RequestSlot>> praises_;
    // Refuses instead of replacing, so a second press cannot start the same upload twice.
    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
