#include "discussion/TwitterVC.h"

#include "clients/discussion/TwiterClient.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/WeakBind.h"
#include "widgets/FormButton.h"
#include "widgets/OverlayHudHelper.h"
#include "widgets/PhotoSourceSheet.h"


namespace hs {

using namespace platform;

namespace {

std::string twitterForwardId(const std::optional<std::string>& forwardedId)
{
    if (forwardedId)
        return *forwardedId;
    const std::string stored = UserDefaults::standard().stringForKey("o_id");
    return stored.empty() ? "0" : stored;
}

} // namespace

TwitterVC::TwitterVC(std::optional<std::string> forwardedId) : TwitterVC("post:", twitterForwardId(forwardedId)) { }

TwitterVC::TwitterVC(const std::string& draftPrefix, const std::string& forwardedId)
    : DiscussionComposer(draftPrefix + forwardedId), o_id_(forwardedId)
{
    setTitle(o_id_ == "0" ? "发讨论" : "转发");
}

TwitterVC::~TwitterVC() = default;

void TwitterVC::viewDidLoad()
{
    // The board's delete key removes "[...]" codes whole.
    UserDefaults::standard().setString(FaceBoard::kEmotionFlagKey, "Twitter");
    faceBoard_ = std::make_shared<FaceBoard>();
    DiscussionComposer::viewDidLoad();
    setTitle(o_id_ == "0" ? "发讨论" : "转发");
    faceBoard_->inputTextView = textView();
    faceBoard_->delegate = sharedAs<TwitterVC>();

    const double top = controlsTop();
    emoticonButton_ = FormButton::make(Rect(10, top - 34, 56, 28), "表情");
    emoticonButton_->addTarget(this, &TwitterVC::addEmoticon, ControlEvent::TouchUpInside);
    pictureButton_ = FormButton::make(Rect(76, top - 34, 56, 28), "图片");
    pictureButton_->addTarget(this, &TwitterVC::addPic, ControlEvent::TouchUpInside);
    theImageView_ = std::make_shared<ImageView>(Rect(10, top, 100, 100));
    theImageView_->layer().cornerRadius = 2;
    theImageView_->layer().borderWidth = 2;
    theImageView_->layer().borderColor = Color::black();
    theImageView_->setClipsToBounds(true);
    theImageView_->setContentMode(ContentMode::ScaleAspectFit);
    deletePic_ = FormButton::make(Rect(84, top - 8, 34, 24), "删除");
    deletePic_->setTitleColor(Color::white(), ControlState::Normal);
    deletePic_->setBackgroundColor(Color(0.86, 0.2, 0.2, 1));
    deletePic_->titleLabel()->setFont(Font::systemFont(12));
    deletePic_->addTarget(this, &TwitterVC::deletePhoto, ControlEvent::TouchUpInside);
    for (const View::Ptr& item : std::initializer_list<View::Ptr>{emoticonButton_, pictureButton_, theImageView_, deletePic_})
        view()->addSubview(item);
    picture_ = draftPicture();
    showPicture();
}

void TwitterVC::textViewDidChange(TextView&)
{
    textChanged();
}

void TwitterVC::faceBoardDidChangeTextViewText(FaceBoard&, TextView*)
{
    textChanged();
}

void TwitterVC::addEmoticon()
{
    const bool faces = textView()->inputView() != faceBoard_;
    textView()->resignFirstResponder();
    textView()->setInputView(faces ? faceBoard_ : nullptr);
    textView()->becomeFirstResponder();
    emoticonButton_->setTitle(faces ? "键盘" : "表情", ControlState::Normal);
}

void TwitterVC::backgroundTap()
{
    DiscussionComposer::backgroundTap();
    textView()->setInputView(nullptr);
    emoticonButton_->setTitle("表情", ControlState::Normal);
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

void TwitterVC::deletePhoto()
{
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
    send_.start([&](auto done) { return TwiterClient::sharedClient().uploadPic(picture_, done); },
        [this, sentText = *text](ServiceResult<DiscussPicResultMsg> upload) {
            if (!upload)
                return sendFailed(upload.error());
            // A post must not name a picture the service did not keep.
            if (!upload->isStored()) {
                setSending(false);
                AlertView::show("提示", upload->desc.empty() ? kUploadRefused : upload->desc, "确定");
                return;
            }
            post(sentText, upload->picname);
        });
}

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
            setSending(false);
            forgetDraft();
            if (onSent)
                onSent();
            AlertView::show(kSentTitle, kSentMessage, "确定", {},
                bindWeakCall(this, [this](AlertView&, int) { onBack(); }));
        });
}

} // namespace hs
