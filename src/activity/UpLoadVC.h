#pragma once
// "上传": sends one pupil's work to an activity. The activity, work type and
// city come from the shared list sheet (the first of each chosen when its list
// arrives); school, class, pupil and title are typed; one picture (sent as
// JPEG at quality 0.1) or one film from the photo library is the file. The
// fields are checked in order before anything is sent; the upload button
// rests while a work is on its way, and the form closes 1 s after the service
// took it.
#include "activity/FormKeyboardLift.h"
#include "activity/PickedWorkFile.h"
#include "clients/activity/ActCitiesInfo_sq.h"
#include "clients/activity/ActsInfo_sq.h"
#include "clients/activity/ActtypesInfo_sq.h"
#include "clients/activity/HuoDongUsual_sq.h"
#include "core/ServiceResult.h"
#include "core/RequestSlot.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/TextField.h"
#include "screenkit/HuoDongBaseVC.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Label;
struct Notification;
class ScrollView;
} // namespace platform

namespace hs {

class BorderBtn;

class UpLoadVC : public HuoDongBaseVC,
                 public platform::TextFieldDelegate,
                 public platform::ImagePickerControllerDelegate {
public:
    static constexpr const char* kTitle = "上传";
    static constexpr const char* kUploadImage = "upload.png";
    static constexpr const char* kChooseFileTitle = "选择文件";
    static constexpr const char* kNeedSchool = "请输入学校名称";
    static constexpr const char* kNeedClass = "请输入班级名称";
    static constexpr const char* kNeedName = "请输入姓名";
    static constexpr const char* kNeedWork = "请输入作品名称";
    static constexpr const char* kNeedFile = "请选择文件";
    static constexpr const char* kUploaded = "上传成功";
    static constexpr const char* kUploadFailed = "上传失败，请检查网络后重试";
    static constexpr double kCloseDelay = 1.0;

    UpLoadVC();
    ~UpLoadVC() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    void loadNetWork();
    void huoDongTypeBtnDown();
    void zuoPingTypeBtnDown();
    void selectPlace();
    void selectFile();
    // A touch on the form between its controls: every field gives up the keyboard.
    void closeKeyBoard();
    void huodongChanged(const platform::Notification& notification);
    void zuopingTypeChanged(const platform::Notification& notification);
    void placeChanged(const platform::Notification& notification);
    void keyboardShow(const platform::Notification& notification);
    void keyboardHide(const platform::Notification& notification);
    void showImageChoicePhotoLibrary();
    // The upload button: sends the picked file.
    void upload();
    // Checks the form in order and sends the work with `data` (its type is the file's kind).
    void upLoadWithData(const PickedWorkFile& data);

    bool textFieldShouldBeginEditing(platform::TextField& field) override;
    bool textFieldShouldReturn(platform::TextField& field) override;
    void didFinishPickingMedia(platform::ImagePickerController& picker, const platform::PickedMedia& media) override;
    void imagePickerControllerDidCancel(platform::ImagePickerController& picker) override;

    // The name the file label shows for a library item: what lies between
    // "id=" and "&ext" of its reference address, else the address's last part.
    static std::string itemName(const std::string& referenceURL);

    const std::string& eventTypeId() const { return eventTypeId_; }
    const std::string& zuopingTypeId() const { return zuopingTypeId_; }
    const std::string& cityId() const { return cityId_; }
    PickedWorkFile::Type type() const { return file_.type(); }
    bool hasFile() const { return !file_.empty(); }
    const PickedWorkFile& uploadData() const { return file_; }
    bool sending() const { return send_.isBusy(); }
    const std::shared_ptr<BorderBtn>& huoBtn() const { return huoBtn_; }
    const std::shared_ptr<BorderBtn>& zpTypeBtn() const { return zpTypeBtn_; }
    const std::shared_ptr<BorderBtn>& placeBtn() const { return placeBtn_; }
    const std::shared_ptr<platform::TextField>& scrollTF() const { return scrollTF_; }
    const std::shared_ptr<platform::TextField>& classTF() const { return classTF_; }
    const std::shared_ptr<platform::TextField>& nameTF() const { return nameTF_; }
    const std::shared_ptr<platform::TextField>& workTF() const { return workTF_; }
    const std::shared_ptr<platform::Label>& filePathLabel() const { return filePathLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Button>& fileButton() const { return fileButton_; }
    const std::shared_ptr<platform::Button>& uploadButton() const { return uploadButton_; }

private:
    std::shared_ptr<BorderBtn> choiceButton(double top, const std::string& caption, const std::string& title);
    void chooseActivity(const ActsInfo_sq& act);
    void uploaded(const ServiceResult<HuoDongUsual_sq>& result);
    void setUploadEnabled(bool enabled);

    std::vector<ActsInfo_sq> huodongArray_;
    std::vector<ActtypesInfo_sq> zuipingTypeArray_;
    std::vector<ActCitiesInfo_sq> placeArray_;
    std::string eventTypeId_;
    std::string zuopingTypeId_;
    std::string cityId_;
    PickedWorkFile file_;
    FormKeyboardLift lift_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<BorderBtn> huoBtn_;
    std::shared_ptr<BorderBtn> zpTypeBtn_;
    std::shared_ptr<BorderBtn> placeBtn_;
    std::shared_ptr<platform::TextField> scrollTF_;
    std::shared_ptr<platform::TextField> classTF_;
    std::shared_ptr<platform::TextField> nameTF_;
    std::shared_ptr<platform::TextField> workTF_;
    std::shared_ptr<platform::Label> filePathLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Button> fileButton_;
    std::shared_ptr<platform::Button> uploadButton_;
    RequestSlot acts_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot types_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot cities_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot send_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
