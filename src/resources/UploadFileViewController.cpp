/*
 * Collects a photo and a description and sends them as one upload. The picker callback fills
 * image_ and filename_, the two text callbacks hold the description to kLimit, and onSend reads
 * all three together with the class id. The request slot refuses a second upload while one runs.
 * Input is never cleared here, so after a failure the same press of the button can try again.
 */
#include "resources/UploadFileViewController.h"

#include "clients/community/CommunityClient.h"
#include "clients/resources/DownloadFolder.h"
#include "widgets/FieldLimit.h"
#include "widgets/OverlayHudHelper.h"
#include "widgets/PlaceholderTextView.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"

#include <exception>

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
    view()->setBackgroundColor(Color::white());
    const double width = view()->bounds().width();
    auto send = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    send->setImage(Image::named("title_btn_ok"), ControlState::Normal);
    send->setAccessibilityIdentifier("send");
    send->addTarget(this, &UploadFileViewController::onSend, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(send));

    label_ = std::make_shared<Label>(Rect(10, 10, width - 110, 40));
    label_->setTextColor(Color(0.5, 0.5, 0.5, 1));
    label_->setNumberOfLines(0);
    label_->setText(kChooseFile);
    view()->addSubview(label_);
    auto change = std::make_shared<Button>(Rect(width - 90, 12, 80, 36), ButtonType::Custom);
    change->setBackgroundImage(Image::named("change_btn"), ControlState::Normal);
    change->setAccessibilityIdentifier("change");
    change->addTarget(this, &UploadFileViewController::onUpload, ControlEvent::TouchUpInside);
    view()->addSubview(change);

    // The text box starts at 60 and ends 60 above the bottom of the view.
    textView_
        = std::make_shared<PlaceholderTextView>(Rect(10, 60, width - 20, view()->bounds().height() - 120));
    textView_->setPlaceholder(kPlaceholder);
    textView_->setFont(Font("HelveticaNeue", 16));
    textView_->layer().borderWidth = 1;
    textView_->layer().borderColor = Color(0.8, 0.8, 0.8, 1);
    textView_->layer().cornerRadius = 4;
    textView_->setDelegate(self_.as<TextViewDelegate>(this));
    view()->addSubview(textView_);
}

StatusBarStyle UploadFileViewController::preferredStatusBarStyle() const
{
    return StatusBarStyle::LightContent;
}

std::string UploadFileViewController::fileNameForReference(const std::string& referenceURL)
{
    // For "?id=AB12&ext=JPG" the marks are at 1 and 8, so 8 - 1 - 3 = 4 characters are taken and
    // the name is "AB12.jpg". The check on the order of the marks matters because the subtraction
    // is unsigned and would wrap to a huge length.
    const size_t id = referenceURL.find("id=");
    const size_t ext = referenceURL.rfind("&ext=");
    if (id == std::string::npos || ext == std::string::npos || ext < id + 3)
        return kFallbackFileName;
    // One clean path component: the service keeps the name.
    auto name = DownloadFolder::safeComponent(referenceURL.substr(id + 3, ext - id - 3));
    return name ? *name + ".jpg" : kFallbackFileName;
}

void UploadFileViewController::onUpload()
{
    if (!ImagePickerController::isSourceTypeAvailable(ImagePickerSourceType::PhotoLibrary)) {
        AlertView::show("提示", kNoLibrary, "确定");
        return;
    }
    // A failure to open the picker is logged and goes no further, leaving the page usable with
    // whatever was chosen before.
    try {
        auto picker = std::make_shared<ImagePickerController>();
        picker->setSourceType(ImagePickerSourceType::PhotoLibrary);
        picker->setDelegate(self_.as<ImagePickerControllerDelegate>(this));
        presentViewController(picker, true);
    } catch (const std::exception& error) {
        Log::line(std::string("The photo library cannot open: ") + error.what());
    }
}

void UploadFileViewController::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media)
{
    // The image and its name are replaced together so that they describe the same photo. A pick
    // without an image keeps the earlier choice, and the picker closes either way.
    if (media.originalImage) {
        image_ = media.originalImage;
        filename_ = fileNameForReference(media.referenceURL);
        label_->setText(filename_);
    }
    picker.dismissViewController(true);
}

void UploadFileViewController::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

// Returning true lets the text view make the edit itself. When only part fits, that part is
// inserted here and false is returned, so the full text is not applied as well. With 138 units
// present and 5 plain letters pasted at the caret, 2 go in.
bool UploadFileViewController::shouldChangeTextInRange(
    TextView& textView, Utf16Range range, const std::string& text)
{
    // A change past the limit keeps what fits, where the caret is, and says why once.
    auto fits = FieldLimit::fitted(textView.text(), range, text, kLimit);
    if (!fits)
        return true;
    // insertText works at the current selection, so it is used only when that is the very range
    // being changed; otherwise the text would land in the wrong place.
    if (!fits->empty() && textView.selectedRange() == range)
        textView.insertText(*fits);
    OverlayHudHelper::showMsg(kTooLong, *view());
    return false;
}

// Catches text that is over the limit after an edit, however it got there. Exactly 140 units pass;
// a longer text is replaced by its cut form.
void UploadFileViewController::textViewDidChange(TextView& textView)
{
    if (Utf16::length(textView.text()) <= kLimit)
        return;
    textView.setText(Utf16::cut(textView.text(), kLimit));
    OverlayHudHelper::showMsg(kTooLong, *view());
}

void UploadFileViewController::onSend()
{
    // This comes before the checks, so a press during an upload shows no message and leaves the
    // running hud_ alone.
    if (upload_.isBusy())
        return;
    view()->endEditing(true);
    const std::string text = textView_->text();
    if (text.empty()) {
        OverlayHudHelper::showMsg(kNoDescription, *view());
        return;
    }
    if (!image_) {
        OverlayHudHelper::showMsg(kNoPicture, *view());
        return;
    }
    hud_ = ProgressHud::showHUDAddedTo(*view(), true);
    hud_->setLabelText(kUploading);
    // The first lambda refers to the local text by reference and so has to run before onSend
    // returns. The second runs when the result arrives and captures only this.
    upload_.start(
        [&](auto done) {
            return CommunityClient::sharedClient().uploadFile(image_, text, classId_, filename_, done);
        },
        [this](ServiceResult<Json> result) {
            // The progress display goes first, on success and failure alike, so it does not stay
            // over the message.
            if (hud_)
                hud_->hide(true);
            hud_.reset();
            // A completed request is not enough: the reply must also hold "result" equal to 1. The
            // value is read only once ok() has passed.
            if (!result.ok() || jsonInt(result.value(), "result") != 1) {
                OverlayHudHelper::showMsg(kFailed, *view());
                return;
            }
            // The callback is called through a copy, which stays alive even if the call replaces
            // uploadBlock_.
            if (auto block = uploadBlock_)
                block();
            // The success message goes on the navigation controller's view, because this page's
            // own view leaves with the pop.
            if (NavigationController* nav = navigationController()) {
                OverlayHudHelper::showMsg(kSucceeded, *nav->view());
                nav->popViewController(true);
            }
        });
}

} // namespace hs
