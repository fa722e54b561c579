/*
 * Composes a post from a text and at most one picture and sends it in one or two steps. Picking,
 * restoring a draft and deleting each change picture_ and then call showPicture, which brings the
 * preview and the delete mark in line with it. send() uploads the picture, if there is one, and
 * passes the name it gets back to post(); without a picture it goes straight to post(). The
 * controls are created in viewDidLoad, so the methods that touch them need the view to be loaded.
 */
#include "discussion/TwitterVC.h"

#include "clients/discussion/TwiterClient.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/WeakBind.h"
#include "widgets/FormButton.h"
#include "widgets/OverlayHudHelper.h"
#include "widgets/PhotoSourceSheet.h"
#include "widgets/ShowPhotoViewController.h"


namespace hs {

using namespace platform;

namespace {

// The id is looked for in this order: the one given, the stored default, "0". A given id is used
// as it stands, even when empty; only an empty stored value turns into "0".
std::string twitterForwardId(const std::optional<std::string>& forwardedId)
{
    if (forwardedId)
        return *forwardedId;
    const std::string stored = UserDefaults::standard().stringForKey("o_id");
    return stored.empty() ? "0" : stored;
}

} // namespace

TwitterVC::TwitterVC(std::optional<std::string> forwardedId) : TwitterVC("post:", twitterForwardId(forwardedId)) { }

// The id serves twice, in the draft's key and as the id sent with the post. A forward of post "57"
// has the key "post:57", a new post "post:0", so their drafts do not mix.
TwitterVC::TwitterVC(const std::string& draftPrefix, const std::string& forwardedId)
    : DiscussionComposer(draftPrefix + forwardedId), o_id_(forwardedId)
{
}

TwitterVC::~TwitterVC() = default;

void TwitterVC::viewDidLoad()
{
    // The board's delete key removes "[...]" codes whole.
    UserDefaults::standard().setString(FaceBoard::kEmotionFlagKey, "Twitter");
    faceBoard_ = std::make_shared<FaceBoard>();
    // The post composer shows no title of its own: the bar shows its buttons only.
    DiscussionComposer::viewDidLoad();
    faceBoard_->inputTextView = textView();
    faceBoard_->delegate = sharedAs<TwitterVC>();

    // All controls are placed from this line. The emoticon button ends 4 points above it, the
    // preview begins at it, and the delete mark, from x 96 to 120 and from 10 points above the
    // line to 14 below, covers the preview's top right corner.
    const double top = controlsTop();
    key_btn_ = std::make_shared<Button>(Rect(10, top - 34, 36, 30));
    key_btn_->setImage(Image::named(kEmoticonIcon), ControlState::Normal);
    key_btn_->setAccessibilityIdentifier("emoticon-toggle");
    key_btn_->addTarget(this, &TwitterVC::addEmoticon, ControlEvent::TouchUpInside);
    pictureButton_ = FormButton::make(Rect(56, top - 33, 56, 28), "图片");
    pictureButton_->addTarget(this, &TwitterVC::addPic, ControlEvent::TouchUpInside);
    theImageView_ = std::make_shared<ImageView>(Rect(10, top, 100, 100));
    theImageView_->layer().cornerRadius = 2;
    theImageView_->layer().borderWidth = 2;
    theImageView_->layer().borderColor = Color::black();
    theImageView_->setClipsToBounds(true);
    theImageView_->setContentMode(ContentMode::ScaleAspectFit);
    theImageView_->setUserInteractionEnabled(true);
    theImageView_->setAccessibilityIdentifier("composer-picture");
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget(this, &TwitterVC::previewTapped);
    theImageView_->addTouchInterceptor(tap);
    deletePic_ = std::make_shared<Button>(Rect(96, top - 10, 24, 24));
    deletePic_->setImage(Image::named("close_box"), ControlState::Normal);
    deletePic_->setAccessibilityIdentifier("composer-picture-delete");
    deletePic_->addTarget(this, &TwitterVC::confirmDelete, ControlEvent::TouchUpInside);
    for (const View::Ptr& item : std::initializer_list<View::Ptr>{key_btn_, pictureButton_, theImageView_, deletePic_})
        view()->addSubview(item);
    // A deletion confirmed on the large picture.
    observeNotification(ShowPhotoViewController::kDeletePicNotification, [this](const Notification& note) {
        // The null test matters: before a large picture was shown, a notification without a sender
        // would otherwise compare equal and delete the picture.
        if (shownPicture_ && note.sender == shownPicture_.get())
            deletePhoto();
    });
    // The draft's picture comes last, since showPicture needs the preview and the delete mark to
    // exist. Without one it hides both.
    picture_ = draftPicture();
    showPicture();
}

void TwitterVC::textViewDidChange(TextView&)
{
    textChanged();
}

// The board reports its edits here, and they take the same path as typed text.
void TwitterVC::faceBoardDidChangeTextViewText(FaceBoard&, TextView*)
{
    textChanged();
}

void TwitterVC::addEmoticon()
{
    // The text view's current input view is the only state of the toggle. A null input view stands
    // for the system keyboard. Focus is given up and taken again so that the new input comes up in
    // place of the old one.
    const bool faces = textView()->inputView() != faceBoard_;
    textView()->resignFirstResponder();
    textView()->setInputView(faces ? faceBoard_ : nullptr);
    textView()->becomeFirstResponder();
    key_btn_->setImage(Image::named(faces ? kKeyboardIcon : kEmoticonIcon), ControlState::Normal);
}

void TwitterVC::backgroundTap()
{
    DiscussionComposer::backgroundTap();
    textView()->setInputView(nullptr);
    key_btn_->setImage(Image::named(kEmoticonIcon), ControlState::Normal);
}

// --- picture

void TwitterVC::addPic()
{
    view()->endEditing(true);
    PhotoSourceSheet::show(*this, PhotoSourceSheet::stackView(*this), PhotoSourceSheet::noCameraOptions(),
        sharedAs<TwitterVC>());
}

void TwitterVC::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media)
{
    // A new picture replaces the old one in the draft too. Without an original image both stay as
    // they were, and the picker closes either way.
    if (media.originalImage) {
        picture_ = media.originalImage;
        keepDraftPicture(picture_);
        showPicture();
    }
    picker.dismissViewController(true);
}

void TwitterVC::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

void TwitterVC::previewTapped(GestureRecognizer&)
{
    deletePic();
}

void TwitterVC::deletePic()
{
    view()->endEditing(true);
    if (!picture_)
        return;
    auto large = std::make_shared<ShowPhotoViewController>();
    // A notification reaches only those already observing, so the large page is created before the
    // picture is posted to it.
    auto stack = std::make_shared<NavigationController>(large);
    NotificationCenter::defaultCenter().post(ShowPhotoViewController::kShowPhotoNotification, picture_);
    // Holding the page keeps its address from being reused, so the sender comparison in
    // viewDidLoad cannot match some later object.
    shownPicture_ = large;
    presentViewController(stack, true);
}

void TwitterVC::confirmDelete()
{
    view()->endEditing(true);
    auto alert = std::make_shared<AlertView>(kDeleteTitle, kDeleteMessage, "取消", std::vector<std::string>{"确定"});
    alert->setDelegate(sharedAs<TwitterVC>());
    alert->show();
}

void TwitterVC::clickedButtonAtIndex(AlertView& alert, int buttonIndex)
{
    // The title tells this alert from others that may share the delegate. Index 1 is "确定", after
    // the cancel button.
    if (alert.title() == kDeleteTitle && buttonIndex == 1)
        deletePhoto();
}

void TwitterVC::deletePhoto()
{
    // Member, draft and preview change together. If the draft kept the picture, the next
    // viewDidLoad would bring it back.
    picture_.reset();
    keepDraftPicture(nullptr);
    showPicture();
}

void TwitterVC::showPicture()
{
    theImageView_->setImage(picture_);
    theImageView_->setHidden(!picture_);
    deletePic_->setHidden(!picture_);
}

// --- sending

void TwitterVC::send()
{
    const auto text = startSending(kSendingText);
    if (!text)
        return;
    if (!picture_)
        return post(*text, "");
    // The handler takes its own copy of the text, because the local `text` is gone by the time the
    // upload answers.
    send_.start([&](auto done) { return TwiterClient::sharedClient().uploadPic(picture_, done); },
        [this, sentText = *text](ServiceResult<DiscussPicResultMsg> upload) {
            if (!upload)
                return sendFailed(upload.error());
            // A post must not name a picture the service did not keep.
            if (!upload->isStored()) {
                // The call itself succeeded here, so there is no error to give to sendFailed: the
                // sending state is ended by hand, and a fixed text stands in when the service
                // sends no description.
                setSending(false);
                AlertView::show("提示", upload->desc.empty() ? kUploadRefused : upload->desc, "确定");
                return;
            }
            post(sentText, upload->picname);
        });
}

// The last step of sending, and the only one for a post without a picture, which passes an empty
// `picturePath`.
void TwitterVC::post(const std::string& text, const std::string& picturePath)
{
    send_.start(
        [&](auto done) {
            return TwiterClient::sharedClient().addTwitter(
                text, picturePath, o_id_, forgettingDraftOnceTaken(text, done));
        },
        [this](ServiceResult<ResultMsg> sent) {
            if (!sent)
                return sendFailed(sent.error());
            // Sending ends and onSent runs before the alert opens, so the opener can refresh while
            // the alert still waits. The page closes only when the alert is answered, and the weak
            // binding covers a page that has gone by then.
            setSending(false);
            if (onSent)
                onSent();
            AlertView::show(kSentTitle, kSentMessage, "确定", {},
                bindWeakCall(this, [this](AlertView&, int) { onBack(); }));
        });
}

} // namespace hs
