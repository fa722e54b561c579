/*
 * Shows one album photo and lets the user comment on it, report it or open it large. The photo has
 * to be set before the view loads, by notification or setPicInfo, because viewDidLoad fills the
 * labels and the image from picInfo_ once. Sending, reporting and the gallery later read the same
 * picInfo_. Comments and reports go through separate request slots, so a running report does not
 * hold up a comment, and each reply ends in a message on the page.
 */
#include "community/Photo_sqViewController.h"

#include "community/AlbumComment_sqViewController.h"
#include "community/AlbumDetail_sqViewController.h"
#include "community/CommunityTextLimit.h"

#include "clients/community/AlbumClient_sq.h"
#include "clients/familyschool/SMSClinet.h"
#include "core/ViewUtil.h"
#include "widgets/KeyboardMotion.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/TextTrim.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WeakBind.h"

#include <algorithm>
#include <any>

namespace hs {

using namespace platform;

Photo_sqViewController::Photo_sqViewController()
{
    // Listening starts at construction because gotoShow ignores whatever comes after the view has
    // loaded; an observer added in viewDidLoad would be too late.
    observe(AlbumDetail_sqViewController::kShowPhotoNotification, &Photo_sqViewController::gotoShow);
}

void Photo_sqViewController::gotoShow(const Notification& note)
{
    // Once the page shows its photo, a photo chosen elsewhere does not replace it.
    if (isViewLoaded())
        return;
    // The pointer form of any_cast gives null for another payload type, so such a notification
    // leaves picInfo_ as it was instead of throwing.
    if (const auto* photo = std::any_cast<AlbumDetailInfo_sq>(&note.object))
        picInfo_ = *photo;
}

Photo_sqViewController::~Photo_sqViewController() = default;

void Photo_sqViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setBackPageItem();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white());
    const Rect bounds = view()->bounds();
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        "查看评论", this, &Photo_sqViewController::commit, Rect(0, 0, 76, 30)));

    // A tap beside the controls ends editing.
    auto background = std::make_shared<Control>(bounds);
    background->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    background->setAccessibilityIdentifier("photo-page-background");
    background->addTarget(this, &Photo_sqViewController::backTap, ControlEvent::TouchUpInside);
    // Added before the other controls, so those lie above it and keep their own taps; only touches
    // beside them reach it.
    view()->addSubview(background);

    photo_desc_ = std::make_shared<Label>(Rect(10, 10, 300, 80));
    photo_desc_->setFont(Font::systemFont(15));
    photo_desc_->setNumberOfLines(4);
    view()->addSubview(photo_desc_);
    // A caption of blanks alone, or the literal text "(null)", counts as no caption, and the label
    // then stays empty.
    const std::string caption(TextTrim::trimmed(picInfo_.caption, " \t\r\n"));
    if (!caption.empty() && caption != "(null)") {
        photo_desc_->setText("图片描述:" + caption);
        // The caption starts at the top of its room above the photo.
        const Size fits = photo_desc_->sizeThatFits(Size(300, 80));
        // A caption measuring 36 points gets a frame 36 high; one measuring 95 would be held to
        // 80, which ends at y = 90, ten points above the photo.
        photo_desc_->setFrame(Rect(10, 10, 300, std::min(80.0, fits.height)));
    }

    photo_ = std::make_shared<ImageView>(Rect(10, 100, 300, 240));
    photo_->setContentMode(ContentMode::ScaleAspectFit);
    RemoteImage::setImage(*photo_, picInfo_.url_large, Image::named("pic_default.png"), RemoteImageLoader::RetryFailed);
    view()->addSubview(photo_);
    // A tap on the photo shows it in the gallery.
    auto showButton = std::make_shared<Button>(photo_->frame(), ButtonType::Custom);
    // The image view is given no action of its own; this untitled button has the same frame and
    // lies over it to catch the tap.
    showButton->setAccessibilityIdentifier("photo");
    showButton->addTarget(this, &Photo_sqViewController::showPic, ControlEvent::TouchUpInside);
    view()->addSubview(showButton);

    comment_count_ = std::make_shared<Label>(Rect(10, 345, 200, 30));
    comment_count_->setFont(Font::systemFont(15));
    comment_count_->setText("评论数:" + picInfo_.comment_count);
    view()->addSubview(comment_count_);

    // Placed from the bottom of the screen, not of the view: on a screen 568 points high the
    // button starts at y = 448.
    report_ = std::make_shared<Button>(
        Rect(260, Screen::mainScreen().bounds().height() - 120, 52, 30), ButtonType::Custom);
    report_->setBackgroundImage(Image::named("dialog_btn"), ControlState::Normal);
    report_->setTitle("举报", ControlState::Normal);
    report_->setTitleColor(Color::rgb255(0x4F, 0x6D, 0x8A), ControlState::Normal);
    report_->titleLabel()->setFont(Font::boldSystemFont(14));
    report_->addTarget(this, &Photo_sqViewController::reportBtnClicked, ControlEvent::TouchUpInside);
    view()->addSubview(report_);

    comment_ = std::make_shared<TextField>(Rect(10, 380, bounds.width() - 20, 32));
    comment_->setBorderStyle(TextBorderStyle::RoundedRect);
    comment_->setPlaceholder("写评论(50字以内)");
    comment_->setFont(Font::systemFont(15));
    comment_->setReturnKeyType(ReturnKeyType::Done);
    comment_->setDelegate(self_.as<TextFieldDelegate>(this));
    auto accessory = std::make_shared<Toolbar>(Rect(0, 0, 320, 30));
    // The flexible space takes up the free width and pushes the send button to the right end of
    // the bar.
    accessory->setItems({BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace, {}),
        BarButtonItem::withTitle(
            "发表评论", BarButtonItemStyle::Done, bindWeak(this, &Photo_sqViewController::dismissKeyBoard))});
    comment_->setInputAccessoryView(accessory);
    view()->addSubview(comment_);
    // Both handlers dereference comment_, so they are registered only once the field exists.
    observe(Keyboard::kWillShowNotification, &Photo_sqViewController::keyboardShow);
    observe(Keyboard::kWillHideNotification, &Photo_sqViewController::keyboardHide);
}

void Photo_sqViewController::keyboardShow(const Notification& notification)
{
    KeyboardMotion::liftPage(view(), *comment_, notification, true);
}

void Photo_sqViewController::keyboardHide(const Notification& notification)
{
    KeyboardMotion::liftPage(view(), *comment_, notification, false);
}

void Photo_sqViewController::onBack()
{
    auto* navigation = navigationController();
    // A pop needs a page beneath this one. With a stack of one, or with no navigation controller,
    // the page was presented on its own and is dismissed instead.
    if (navigation && navigation->viewControllers().size() >= 2)
        navigation->popViewController(true);
    else
        dismissViewController(true);
}

void Photo_sqViewController::commit()
{
    if (auto* navigation = navigationController())
        navigation->pushViewController(std::make_shared<AlbumComment_sqViewController>(), true);
}

void Photo_sqViewController::tell(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view());
}

void Photo_sqViewController::dismissKeyBoard()
{
    // Checked before anything is shown: the slot refuses a second request while one runs, but
    // without this line another tap would still raise an alert or a second HUD.
    if (send_.isBusy())
        return;
    const std::string text = comment_->text();
    // Trimming serves only this test, so "   " is refused while "  hi" is sent with its blanks.
    if (TextTrim::trimmed(text, " ").empty()) {
        AlertView::show("提示", "内容不能为空", "确定", {});
        return;
    }
    view()->endEditing(true);
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText("正在发送...");
    // Sent as typed: leading blanks stay.
    const std::string pid = picInfo_.pid;
    send_.start([&](auto done) { return AlbumClient_sq::sharedClient().addalbumcomment(pid, text, done); },
        [this](ServiceResult<ResultMsg> reply) {
            // The HUD goes before the reply is looked at, so every outcome below leaves the page
            // uncovered.
            ProgressHud::hideHUDForView(*view(), true);
            if (!reply) {
                tell("通讯失败");
                return;
            }
            view()->endEditing(true);
            // Only the text "1" counts as success and clears the field. Any other result goes to
            // the alert, and a failed call has already returned above with the typed text kept.
            if (jsonText(reply.value().result) == "1") {
                comment_->setText("");
                tell("发表评论成功！");
            } else {
                // The typed text stays for another try, with the reason it was not taken.
                const std::string& why = reply.value().desc;
                AlertView::show("发送", why.empty() ? "发送失败" : why, "确定", {});
            }
        });
}

bool Photo_sqViewController::shouldChangeCharactersInRange(
    TextField& field, Utf16Range range, const std::string& replacement)
{
    // The field asks before it applies an edit, so refusing one leaves the present text as it is.
    // The range is passed along because an edit may replace text as well as add it.
    return CommunityTextLimit::allows(field, range, replacement, kCommentLimit);
}

bool Photo_sqViewController::textFieldShouldReturn(TextField&)
{
    textFiledReturnEditing();
    return true;
}

void Photo_sqViewController::textFiledReturnEditing()
{
    comment_->resignFirstResponder();
}

void Photo_sqViewController::backTap()
{
    view()->endEditing(true);
}

void Photo_sqViewController::reportBtnClicked()
{
    // The content is the prefix and the photo's pid together: pid 123 gives "photoDetail:123".
    const std::string content = "photoDetail:" + picInfo_.pid;
    reportSlot_.start([&](auto done) { return SMSClinet::sharedClient().report(content, done); },
        [this](ServiceResult<Json> reply) {
            // The reply's value is read only when the call succeeded, thanks to the short-circuit.
            // A failed call and a result other than 1 give the same message.
            tell(reply && jsonInt(reply.value(), "result") == 1 ? "举报成功" : "举报失败");
        });
}

void Photo_sqViewController::showPic()
{
    // Filled before the gallery is made, since the gallery asks this page, as its delegate, for
    // the count and the addresses. Each tap replaces the list, so it holds one photo however often
    // it is opened.
    networkImages_ = {picInfo_.url_large};
    networkGallery_ = std::make_shared<PhotoGalleryViewController>(sharedAs<PhotoGalleryDelegate>());
    if (auto* navigation = navigationController())
        navigation->pushViewController(networkGallery_, true);
}

int Photo_sqViewController::numberOfPhotosForPhotoGallery(PhotoGalleryViewController&)
{
    return static_cast<int>(networkImages_.size());
}

PhotoSourceType Photo_sqViewController::sourceTypeForPhotoAtIndex(PhotoGalleryViewController&, int)
{
    return PhotoSourceType::Network;
}

std::string Photo_sqViewController::urlForPhotoSize(PhotoGalleryViewController&, PhotoSize, int index)
{
    // With the one photo of showPic, index 0 gives its address, while -1 or 1 gives an empty
    // string instead of reading outside the list.
    if (index < 0 || static_cast<size_t>(index) >= networkImages_.size())
        return {};
    return networkImages_[static_cast<size_t>(index)];
}

void Photo_sqViewController::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    // Paired with disappearing() in viewWillDisappear, so the page answers a chat banner only
    // between the two calls. The weak binding keeps the handler from holding the page alive.
    chatBanner_.appeared(bindWeak(this, &Photo_sqViewController::ShowNotifitionPage));
}

void Photo_sqViewController::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    HuoDongBaseVC::viewWillDisappear(animated);
}

void Photo_sqViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
