/*
 * Shows one photo's record and lets the user comment on it or open it in the gallery. The labels
 * and the picture are filled once, in viewDidLoad(), so setEntity() has to come before the view
 * loads; sending and the gallery read the record again when they are tapped. A comment goes from
 * the entry through dismissKeyBoard() and the request slot send_ to the album client, and its
 * reply comes back into the same page. The gallery works the other way round: showPic() fills
 * networkImages_, and the gallery then asks this page for count, type and address through the
 * delegate methods.
 */
#include "classspace/PhotoViewController.h"

#include "classspace/AlbumCommentViewController.h"
#include "widgets/KeyboardMotion.h"
#include "classspace/TerminalAlbumLook.h"
#include "clients/classspace/AlbumClient.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WeakBind.h"
#include "screenkit/ChatBannerAnswer.h"

namespace hs {

using namespace platform;

namespace {

// Strips the characters listed in `blanks` from both ends and leaves inner ones alone. For "  ab "
// with a space in `blanks`, first is 2 and the last kept index is 3, so 3 - 2 + 1 = 2 characters
// remain. A text made of blanks alone returns early, because there is no first character to count
// from.
std::string photoPageTrimmed(const std::string& text, const char* blanks)
{
    const auto first = text.find_first_not_of(blanks);
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

std::shared_ptr<Label> photoPageLabel(const Rect& frame)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFont(15));
    label->setTextColor(Color::darkGray());
    return label;
}

} // namespace

PhotoViewController::PhotoViewController() = default;
PhotoViewController::~PhotoViewController() = default;

void PhotoViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    TerminalAlbumLook::styleBar(*this, "", bindWeak(this, &PhotoViewController::backPage));
    auto comments = std::make_shared<Button>(Rect(0, 0, 52, 30));
    comments->setBackgroundImage(Image::named("chakanpinglun.png"));
    comments->setAccessibilityIdentifier("comments");
    comments->addTarget(this, &PhotoViewController::commit, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(comments));

    const double width = view()->bounds().width();
    // Behind everything: a tap on the page, outside its controls, ends editing.
    auto background = std::make_shared<Control>(view()->bounds());
    background->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    background->setAccessibilityIdentifier("photo-page-background");
    background->addTarget(this, &PhotoViewController::backTap, ControlEvent::TouchUpInside);
    view()->addSubview(background);
    photo_desc_ = photoPageLabel(Rect(10, 10, width - 20, 22));
    // Line breaks are trimmed here as well as spaces, and before the comparison, so a "<null>"
    // with blanks around it also counts as no caption. The label then stays empty but keeps its
    // place, since the rows below have fixed positions.
    const std::string caption = photoPageTrimmed(entity_.caption, " \t\r\n");
    if (!caption.empty() && caption != "<null>")
        photo_desc_->setText("图片描述:" + caption);
    view()->addSubview(photo_desc_);
    source_ = photoPageLabel(Rect(10, 38, width - 20, 22));
    source_->setText("来源:" + entity_.source);
    view()->addSubview(source_);
    comment_count_ = photoPageLabel(Rect(10, 66, width - 20, 22));
    // The count is kept as a number apart from the record, so that a sent comment can raise it;
    // entity_.comment_count keeps the text it came with.
    commentCount_ = textIntValue(entity_.comment_count);
    showCount();
    view()->addSubview(comment_count_);

    photo_ = std::make_shared<ImageView>(Rect(10, 100, 300, 240));
    photo_->setContentMode(ContentMode::ScaleAspectFit);
    // The tap below is attached to the picture itself, so the picture has to accept touches.
    photo_->setUserInteractionEnabled(true);
    RemoteImage::setImage(*photo_, entity_.url_large, Image::named("pic_default.png"), RemoteImageLoader::RetryFailed);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addAction(bindWeakCall(this, [this](GestureRecognizer&) { showPic(); }));
    photo_->addTouchInterceptor(tap);
    view()->addSubview(photo_);

    comment_ = std::make_shared<TextField>(Rect(10, 356, width - 20, 32));
    comment_->setBorderStyle(TextBorderStyle::RoundedRect);
    comment_->setFont(Font::systemFont(15));
    comment_->setPlaceholder("写评论...");
    comment_->setReturnKeyType(ReturnKeyType::Done);
    comment_->setDelegate(self_.as<TextFieldDelegate>(this));
    // The entry's send button rides on its keyboard.
    auto accessory = std::make_shared<Toolbar>(Rect(0, 0, 320, 30));
    // The flexible space takes up the free width and pushes the send button to the right end of
    // the toolbar.
    accessory->setItems({BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace, {}),
        BarButtonItem::withTitle(kSendTitle, BarButtonItemStyle::Done, bindWeak(this, &PhotoViewController::dismissKeyBoard))});
    comment_->setInputAccessoryView(accessory);
    view()->addSubview(comment_);
    // The entry stays in sight above its keyboard.
    keyboardLift_ = KeyboardMotion::keepInSight(view(), comment_);
}

void PhotoViewController::backTap()
{
    view()->endEditing(true);
}

void PhotoViewController::showUser() { }

void PhotoViewController::gotoShow() { }

void PhotoViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

// Redraws the label from commentCount_. It needs comment_count_ to exist, so viewDidLoad() calls
// it only after making the label, and every later change of the number has to be followed by a
// call.
void PhotoViewController::showCount()
{
    comment_count_->setText("评论数:" + std::to_string(commentCount_));
}

// The return key only closes the keyboard. Sending is left to the toolbar button, which calls
// dismissKeyBoard().
bool PhotoViewController::textFieldShouldReturn(TextField& field)
{
    textFiledReturnEditing(field);
    return true;
}

void PhotoViewController::textFiledReturnEditing(TextField& field)
{
    field.resignFirstResponder();
}

void PhotoViewController::backPage()
{
    dismissViewController(true);
}

void PhotoViewController::commit()
{
    TerminalAlbumLook::present(*this, std::make_shared<AlbumCommentViewController>(), true);
}

// Checks the entry, sends it and handles the reply. Both early returns come before the keyboard is
// dismissed, so a blank entry or a tap during a running request leaves the user in the field.
void PhotoViewController::dismissKeyBoard()
{
    // The trimmed copy serves only the blank check: three spaces become "" and raise the alert,
    // while " ok " passes and is sent with its spaces, because `typed` is read from the field
    // again.
    const std::string text = photoPageTrimmed(comment_->text(), " \t");
    if (text.empty()) {
        AlertView::show("提示", kEmptyText, TerminalAlbumLook::kOkTitle);
        return;
    }
    // This has to come before the overlay is made; otherwise a second tap would put up another
    // overlay without a request of its own to take it down.
    if (send_.isBusy())
        return;
    comment_->resignFirstResponder();
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(kSendingText);
    const std::string pid = entity_.pid;
    const std::string typed = comment_->text();
    send_.start([&](auto done) { return AlbumClient::sharedClient().addalbumcomment(pid, typed, done); },
        [this, hud](ServiceResult<ResultMsg> reply) {
            // Hidden ahead of the branches, so that each outcome below removes the overlay. The
            // lambda holds its own reference to it until the reply arrives.
            hud->hide(true);
            if (!reply)
                return OverlayHudHelper::showMsg(TerminalAlbumLook::kFailureText, *view());
            // A reply that arrived can still be a refusal: 1 is the only result taken as success,
            // and any other value shows the server's text in an alert.
            if (reply.value().resultValue() != 1) {
                AlertView::show(kRefusedTitle, reply.value().desc, TerminalAlbumLook::kOkTitle);
                return;
            }
            comment_->setText("");
            // The page counts the new comment itself rather than loading the record again, so 4
            // becomes 5 on the label at once.
            ++commentCount_;
            showCount();
            OverlayHudHelper::showMsg(reply.value().desc.empty() ? kSentText : reply.value().desc, *view());
        });
}

// The list is assigned, not appended to, so it holds one entry however often the picture is
// tapped. It is filled before the gallery is created, because the gallery takes its content from
// the delegate methods below. Without a navigation controller nothing is pushed.
void PhotoViewController::showPic()
{
    networkImages_ = {entity_.url_head};
    networkGallery_ = std::make_shared<PhotoGalleryViewController>(sharedAs<PhotoGalleryDelegate>());
    if (auto* navigation = navigationController())
        navigation->pushViewController(networkGallery_, true);
}

int PhotoViewController::numberOfPhotosForPhotoGallery(PhotoGalleryViewController&)
{
    return static_cast<int>(networkImages_.size());
}

// The list holds addresses and no local files, so the answer is the same for every index.
PhotoSourceType PhotoViewController::sourceTypeForPhotoAtIndex(PhotoGalleryViewController&, int)
{
    return PhotoSourceType::Network;
}

// The requested size is ignored: each size gets the same address. With one entry in the list,
// index 0 gives that address, while -1 and 1 give an empty string instead of reading outside the
// vector.
std::string PhotoViewController::urlForPhotoSize(PhotoGalleryViewController&, PhotoSize, int index)
{
    if (index < 0 || static_cast<size_t>(index) >= networkImages_.size())
        return {};
    return networkImages_[static_cast<size_t>(index)];
}

} // namespace hs
