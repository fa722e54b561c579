#include "resources/UploadFileViewController.h"

#include "widgets/OverlayHudHelper.h"
#include "widgets/PlaceholderTextView.h"
#include "clients/community/CommunityClient.h"

#include "platform/foundation/Json.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/WeakBind.h"

namespace hs {

using namespace platform;

UploadFileViewController::UploadFileViewController()
{
    setTitle(kTitle);
}

UploadFileViewController::~UploadFileViewController() = default;

void UploadFileViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color(0.95, 0.95, 0.95, 1));
    const double width = view()->bounds().width();
    description_ = std::make_shared<PlaceholderTextView>(Rect(10, 10, width - 20, 100));
    description_->setPlaceholder("请输入文件描述");
    description_->setFont(Font::systemFont(15));
    view()->addSubview(description_);
    chooseButton_ = std::make_shared<Button>(Rect(10, 122, 100, 32), ButtonType::Custom);
    chooseButton_->setTitle(kChooseTitle);
    chooseButton_->setTitleColor(Color::white(), ControlState::Normal);
    chooseButton_->setBackgroundColor(Color(40 / 255.0, 173 / 255.0, 236 / 255.0, 1));
    chooseButton_->layer().cornerRadius = 4;
    chooseButton_->addTarget(this, &UploadFileViewController::choosePicture, ControlEvent::TouchUpInside);
    view()->addSubview(chooseButton_);
    preview_ = std::make_shared<ImageView>(Rect(10, 166, width - 20, 200));
    preview_->setContentMode(ContentMode::ScaleAspectFit);
    view()->addSubview(preview_);
    navigationItem().setRightBarButtonItem(BarButtonItem::withTitle(
        kUploadTitle, BarButtonItemStyle::Plain, bindWeak(this, &UploadFileViewController::upload)));
}

void UploadFileViewController::choosePicture()
{
    auto picker = std::make_shared<ImagePickerController>();
    picker->setSourceType(ImagePickerSourceType::PhotoLibrary);
    picker->setDelegate(self_.as<ImagePickerControllerDelegate>(this));
    presentViewController(picker, true);
}

void UploadFileViewController::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media)
{
    if (media.originalImage) {
        picture_ = media.originalImage;
        preview_->setImage(picture_);
    }
    picker.dismissViewController(true);
}

void UploadFileViewController::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

void UploadFileViewController::upload()
{
    if (upload_.isBusy())
        return;
    const std::string text = description_->text();
    if (text.empty()) {
        OverlayHudHelper::showMsg(kNoDescription, *view());
        return;
    }
    if (!picture_) {
        OverlayHudHelper::showMsg(kNoPicture, *view());
        return;
    }
    hud_ = ProgressHud::showHUDAddedTo(*view(), true);
    hud_->setLabelText(kUploading);
    upload_.start(
        [&](auto done) {
            return CommunityClient::sharedClient().uploadFile(picture_, text, classId_, "upload.jpg", done);
        },
        [this](ServiceResult<Json> result) {
            if (hud_)
                hud_->hide(true);
            if (!result.ok() || jsonInt(result.value(), "result") != 1) {
                OverlayHudHelper::showMsg(kFailed, *view());
                return;
            }
            if (auto block = uploadBlock_)
                block();
            if (NavigationController* nav = navigationController()) {
                OverlayHudHelper::showMsg(kSucceeded, *nav->view());
                nav->popViewController(true);
            }
        });
}

} // namespace hs
