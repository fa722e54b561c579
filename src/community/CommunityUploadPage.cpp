/*
 * Builds a form for uploading one photo: the picture, the current album's name, a caption field
 * and the "上传" button. The photo arrives by notification and can come before the view exists, so
 * showImg() keeps it in img_ and viewDidLoad() puts it on screen. The album is read from the user
 * defaults at each appearance; changeAlbum() opens the page that stores another one there. The
 * photo observer starts in the constructor, is dropped in viewWillDisappear() and set again in
 * viewWillAppear().
 */
#include "community/CommunityUploadPage.h"

#include "community/ChangeAlbum_sqViewController.h"
#include "community/CommunityPhotoPicker.h"
#include "community/CommunityTextLimit.h"

#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/WeakBind.h"

#include <any>

namespace hs {

using namespace platform;

CommunityUploadPage::CommunityUploadPage(std::string title) : title_(std::move(title))
{
    // The opener posts the photo right after making the page.
    listenForPhoto();
}

void CommunityUploadPage::listenForPhoto()
{
    photoToken_ = NotificationCenter::defaultCenter().addObserver(
        CommunityPhotoPicker::kUploadPicNotification, bindWeak(this, &CommunityUploadPage::showImg));
}

CommunityUploadPage::~CommunityUploadPage() = default;

void CommunityUploadPage::showImg(const Notification& notification)
{
    // A payload of another type gives null and leaves the photo held as it is. pic_ is null until
    // viewDidLoad(), which then takes img_ itself.
    if (const auto* image = std::any_cast<ImagePtr>(&notification.object))
        img_ = *image;
    if (pic_)
        pic_->setImage(img_);
}

void CommunityUploadPage::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    // Its own back button, as the older pages have it.
    setBackPageItem();
    setTitle(title_);
    view()->setBackgroundColor(Color::white());
    const Rect bounds = view()->bounds();
    // Behind everything: a tap on the page, outside its controls, ends editing.
    auto background = std::make_shared<Control>(bounds);
    background->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    background->setAccessibilityIdentifier("upload-page-background");
    background->addTarget(this, &CommunityUploadPage::backTap, ControlEvent::TouchUpInside);
    // Added first, so the controls added later lie above it and get their own touches.
    view()->addSubview(background);
    uploadButton_ = std::make_shared<Button>(Rect(0, 0, 52, 30), ButtonType::Custom);
    uploadButton_->setTitle("上传");
    uploadButton_->addTarget(this, &CommunityUploadPage::uploadpic, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(uploadButton_));

    pic_ = std::make_shared<ImageView>(Rect(10, 10, bounds.width() - 20, 240));
    pic_->setContentMode(ContentMode::ScaleAspectFit);
    // Without a photo so far the view stays empty until showImg() fills it.
    pic_->setImage(img_);
    view()->addSubview(pic_);

    albumName_ = std::make_shared<Label>(Rect(10, 262, 200, 30));
    albumName_->setFont(Font::systemFont(16));
    view()->addSubview(albumName_);
    // At a width of 320 the button starts at 220, ten points right of the label's end at 210.
    auto choose = std::make_shared<Button>(Rect(bounds.width() - 100, 262, 90, 30), ButtonType::System);
    choose->setTitle("选择相册");
    choose->addTarget(this, &CommunityUploadPage::changeAlbum, ControlEvent::TouchUpInside);
    view()->addSubview(choose);

    picDesc_ = std::make_shared<TextField>(Rect(10, 302, bounds.width() - 20, 32));
    picDesc_->setBorderStyle(TextBorderStyle::RoundedRect);
    picDesc_->setFont(Font::systemFont(15));
    picDesc_->setPlaceholder("照片描述(30字以内)");
    picDesc_->setReturnKeyType(ReturnKeyType::Done);
    picDesc_->setDelegate(self_.as<TextFieldDelegate>(this));
    view()->addSubview(picDesc_);
    // The caption lies where the keyboard comes: the page moves up to keep it in sight.
    lift_ = KeyboardMotion::keepInSight(view(), picDesc_);
}

void CommunityUploadPage::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    // A photo posted for a page in front of this one is not this page's.
    listenForPhoto();
    auto& defaults = UserDefaults::standard();
    // Read again here so that an album picked on the choice page shows on return. The name alone
    // decides between the two looks: an empty one brings kNoAlbum in red, even if an id is stored.
    aid_ = defaults.stringForKey("aid");
    aidname_ = defaults.stringForKey("aidname");
    if (aidname_.empty()) {
        albumName_->setText(kNoAlbum);
        albumName_->setTextColor(Color::redColor());
    } else {
        albumName_->setText(aidname_);
        albumName_->setTextColor(albumColor());
    }
}

void CommunityUploadPage::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &CommunityUploadPage::ShowNotifitionPage));
}

void CommunityUploadPage::viewWillDisappear(bool animated)
{
    photoToken_ = {};
    chatBanner_.disappearing();
    HuoDongBaseVC::viewWillDisappear(animated);
}

void CommunityUploadPage::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

void CommunityUploadPage::onBack()
{
    dismissViewController(true);
}

void CommunityUploadPage::backTap()
{
    view()->endEditing(true);
}

void CommunityUploadPage::dismissKeyBoard()
{
    view()->endEditing(true);
}

void CommunityUploadPage::changeAlbum()
{
    view()->endEditing(true);
    // The choice page gets its own navigation stack, which gives its title and buttons a bar; its
    // dismissal returns here.
    auto navigation = std::make_shared<NavigationController>(std::make_shared<ChangeAlbum_sqViewController>());
    navigation->view()->setFrame(view()->frame());
    presentViewController(navigation, true);
}

bool CommunityUploadPage::shouldChangeCharactersInRange(
    TextField& field, Utf16Range range, const std::string& replacement)
{
    // A refusal can still have changed the field: allows() may insert the part that fits itself,
    // and false then keeps the typed text from going in as well.
    return CommunityTextLimit::allows(field, range, replacement, kCaptionLimit);
}

bool CommunityUploadPage::textFieldShouldReturn(TextField&)
{
    dismissKeyBoard();
    return true;
}

void CommunityUploadPage::tell(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view());
}

void CommunityUploadPage::setUploadEnabled(bool on)
{
    // The button is made in viewDidLoad(), so this must not be called earlier.
    uploadButton_->setEnabled(on);
}

} // namespace hs
