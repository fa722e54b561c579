/*
 * Runs the page that sends one picture with a caption into an album. The picture can arrive before
 * or after the view is loaded, so img_ holds it and pic_ only displays it. The chosen album comes
 * through the user defaults: each appearance copies it into aid_ and aidname_, and the label and
 * the check before sending both go by that copied name. Sending passes through upload_, whose
 * reply handler takes the progress display down and decides whether the page closes.
 */
#include "classspace/UploadPicViewController.h"

#include "classspace/ChangeAlbumViewController.h"
#include "widgets/KeyboardMotion.h"
#include "classspace/TerminalAlbumLook.h"
#include "clients/classspace/AlbumClient.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"

namespace hs {

using namespace platform;

UploadPicViewController::UploadPicViewController() = default;
UploadPicViewController::~UploadPicViewController() = default;

void UploadPicViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color(0.2, 0.2, 0.2, 1));
    TerminalAlbumLook::styleBar(*this, kTitle);
    navigationItem().setLeftBarButtonItem(BarButtonItem::withTitle(
        kCancelTitle, BarButtonItemStyle::Plain, bindWeak(this, &UploadPicViewController::cancel)));
    navigationItem().setRightBarButtonItem(BarButtonItem::withTitle(
        kSendTitle, BarButtonItemStyle::Done, bindWeak(this, &UploadPicViewController::uploadpic)));
    // The widths below derive from this one. At 320 the picture is 300 wide, the album label runs
    // from 10 to 220 and the change button from 226 to 310, which leaves a gap of 6 between them.
    const double width = view()->bounds().width();
    // Behind everything: a tap on the page, outside its controls, ends editing.
    auto background = std::make_shared<Control>(view()->bounds());
    background->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    background->setAccessibilityIdentifier("upload-page-background");
    background->addTarget(this, &UploadPicViewController::backTap, ControlEvent::TouchUpInside);
    // It has to be the first subview: those added later lie above it and get their touches before
    // it does.
    view()->addSubview(background);
    pic_ = std::make_shared<ImageView>(Rect(10, 10, width - 20, 260));
    pic_->setContentMode(ContentMode::ScaleAspectFit);
    // Shows a picture that showImg received before the view existed.
    pic_->setImage(img_);
    view()->addSubview(pic_);
    albumName_ = std::make_shared<Label>(Rect(10, 282, width - 110, 30));
    albumName_->setFont(Font::systemFont(16));
    view()->addSubview(albumName_);
    auto change = std::make_shared<Button>(Rect(width - 94, 282, 84, 30), ButtonType::System);
    change->setTitle(kChangeTitle);
    change->addTarget(this, &UploadPicViewController::changeAlbum, ControlEvent::TouchUpInside);
    view()->addSubview(change);
    picDesc_ = std::make_shared<TextField>(Rect(10, 324, width - 20, 32));
    picDesc_->setBorderStyle(TextBorderStyle::RoundedRect);
    picDesc_->setBackgroundColor(Color::white());
    picDesc_->setFont(Font::systemFont(15));
    picDesc_->setPlaceholder("图片描述");
    picDesc_->setReturnKeyType(ReturnKeyType::Done);
    picDesc_->setDelegate(self_.as<TextFieldDelegate>(this));
    view()->addSubview(picDesc_);
    // The caption sits low on the page: the page rises with the keyboard so it stays in sight.
    keyboardLift_ = KeyboardMotion::keepInSight(view(), picDesc_);
}

void UploadPicViewController::viewWillAppear(bool animated)
{
    ViewController::viewWillAppear(animated);
    auto& defaults = UserDefaults::standard();
    aid_ = defaults.stringForKey("aid");
    aidname_ = defaults.stringForKey("aidname");
    // The name decides, not the id: an id stored without a name still shows the red text, and
    // uploadpic refuses it by the same test.
    if (!aidname_.empty()) {
        albumName_->setText(aidname_);
        albumName_->setTextColor(Color::white());
    } else {
        albumName_->setText(kNoAlbumText);
        albumName_->setTextColor(Color::redColor());
    }
}

void UploadPicViewController::showImg(ImagePtr image)
{
    img_ = std::move(image);
    // Until viewDidLoad has run there is no image view, so the picture is only kept and
    // viewDidLoad shows it.
    if (pic_)
        pic_->setImage(img_);
}

bool UploadPicViewController::textFieldShouldReturn(TextField&)
{
    dismissKeyBoard();
    return true;
}

void UploadPicViewController::backTap()
{
    // Asks the whole view rather than one field, so whichever control inside it is being edited
    // gives up the keyboard.
    view()->endEditing(true);
}

void UploadPicViewController::dismissKeyBoard()
{
    picDesc_->resignFirstResponder();
}

void UploadPicViewController::uploadpic()
{
    picDesc_->resignFirstResponder();
    if (aidname_.empty()) {
        AlertView::show("提示", kNoAlbumMessage, TerminalAlbumLook::kOkTitle);
        return;
    }
    // Tested before the progress display goes up, because only the reply handler hides it and a
    // refused start would leave it standing.
    if (upload_.isBusy())
        return;
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(kUploadingText);
    auto& defaults = UserDefaults::standard();
    // The album stored at the moment of sending.
    const std::string aid = defaults.stringForKey("aid");
    const std::string classId = defaults.stringForKey("classid");
    const std::string userName = defaults.stringForKey("userName");
    const std::string caption = picDesc_->text();
    upload_.start(
        [&](auto done) {
            return AlbumClient::sharedClient().uploadPic(img_, caption, aid, classId, userName, done);
        },
        [this, hud](ServiceResult<ResultMsg> reply) {
            // Hidden first, so that success and failure alike clear it before any message appears.
            hud->hide(true);
            if (!reply)
                return OverlayHudHelper::showMsg(TerminalAlbumLook::kFailureText, *view());
            // The server's text is shown for every readable reply, but only result 1 closes the
            // page; with 0, for example, the user reads the reason and stays.
            AlertView::show(kResultTitle, reply.value().desc, TerminalAlbumLook::kOkTitle);
            if (reply.value().resultValue() == 1)
                dismissViewController(true);
        });
}

void UploadPicViewController::changeAlbum()
{
    picDesc_->resignFirstResponder();
    // No callback is passed to the chooser; a new choice reaches this page when viewWillAppear
    // reads the defaults again.
    TerminalAlbumLook::present(*this, std::make_shared<ChangeAlbumViewController>(), true);
}

void UploadPicViewController::cancel()
{
    dismissViewController(true);
}

} // namespace hs
