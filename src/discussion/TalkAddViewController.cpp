/*
 * Composes a new talk or a forward of an existing one, decided by whether the topic id reads as a
 * number above zero. A chosen picture is uploaded at once, and the post later carries just the
 * name the service gave it. Text and picture come together in send, which also passes the
 * forwarded id, and the reply either closes the screen or leaves the text for another try.
 */
#include "discussion/TalkAddViewController.h"

#include "clients/discussion/TalkClient_sq.h"
#include "discussion/TalkText.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/RichTextView.h"
#include "platform/ui/TextView.h"
#include "widgets/EmojiManager.h"
#include "widgets/FaceBoard.h"
#include "widgets/OverlayHudHelper.h"

namespace hs {

using namespace platform;

namespace {

bool talkIdAboveZero(const std::string& id)
{
    return TalkText::number(id) > 0;
}

} // namespace

// The base gets "0" for an id that is not above zero, while o_topicid_ keeps it as given;
// isForward therefore repeats the test. The title can use it here because the member is already
// set in the body.
TalkAddViewController::TalkAddViewController(std::string o_topicid)
    : TwitterVC("talk:", talkIdAboveZero(o_topicid) ? o_topicid : "0"), o_topicid_(std::move(o_topicid))
{
    setTitle(isForward() ? "转发讨论" : "写讨论");
}

TalkAddViewController::~TalkAddViewController() = default;

bool TalkAddViewController::isForward() const
{
    return talkIdAboveZero(o_topicid_);
}

void TalkAddViewController::viewDidLoad()
{
    TwitterVC::viewDidLoad();
    setTitle(isForward() ? "转发讨论" : "写讨论");
    // The board puts faces into the rich text view at its cursor, through this screen.
    faceBoard()->inputTextView.reset();
    faceBoard()->inputRichTextView = richTextView();
    // What the board reads of this composer; its delete key reaches the editor
    // through faceBoardDidTapBackSpace, a picture whole.
    UserDefaults::standard().setString(FaceBoard::kEmotionFlagKey, "IM");
    // A picture kept from an earlier visit has no name the service knows here.
    if (picture_ && picName_.empty())
        deletePhoto();
    // A kept draft wins over the prefill. The prefill is cut to the limit, so 150 units leave at
    // most 140, and the cursor goes to its start so that typing lands before it. textChanged then
    // updates the counter and keeps the prefill as the draft.
    if (textView()->text().empty()) {
        textView()->setText(Utf16::cut(UserDefaults::standard().stringForKey(kPrefillKey), kTextLimit));
        textView()->setSelectedRange(Utf16Range{0, 0});
        textChanged();
    }
}

void TalkAddViewController::emptyTextRefused()
{
    OverlayHudHelper::showMsg(kEmptyToast, *view());
}

std::shared_ptr<TextView> TalkAddViewController::makeTextView(const Rect& frame)
{
    auto editor = std::make_shared<RichTextView>(frame);
    editor->setEmojiMapping(EmojiManager::sharedInstance().emojiTable());
    return editor;
}

// The cast relies on makeTextView having built the editor as a RichTextView. Before the view loads
// there is no editor and the answer is null, which the face board handlers check for.
std::shared_ptr<RichTextView> TalkAddViewController::richTextView() const
{
    return std::dynamic_pointer_cast<RichTextView>(textView());
}

// With 136 units in the editor the 4 units of "[微笑]" still fit, at exactly 140; with 137 nothing
// is inserted.
void TalkAddViewController::didSelectedEmonji(FaceBoard&, const std::string& code)
{
    auto editor = richTextView();
    if (!editor)
        return;
    // The limit counts codes as written; a code that does not fit is refused
    // whole rather than cut in half.
    if (Utf16::length(editor->text()) + Utf16::length(code) > kTextLimit)
        return;
    editor->insertText(code);
}

void TalkAddViewController::faceBoardDidTapBackSpace(FaceBoard&)
{
    if (auto editor = richTextView())
        editor->deleteBackward();
}

// The picker closes even when the media holds no original image. The picture is captured by value
// because the reply comes later, and it becomes the post's picture only through uploaded, so a
// refused upload leaves an earlier one in place.
void TalkAddViewController::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media)
{
    picker.dismissViewController(true);
    const ImagePtr picture = media.originalImage;
    if (!picture)
        return;
    upload_.start([&](auto done) { return TalkClient_sq::sharedClient().talkUploadPic(picture, done); },
        [this, picture](ServiceResult<Json> reply) {
            if (reply)
                return uploaded(picture, reply.value());
            OverlayHudHelper::showMsg(kUploadRefused, *view());
        });
}

// Success takes both a result of 1 and a name. A "picname" that is missing or not a string counts
// as empty and is refused like a failed upload.
void TalkAddViewController::uploaded(const ImagePtr& picture, const Json& reply)
{
    const Json* found = jsonFind(reply, "picname");
    const std::string name = found && found->is_string() ? found->get<std::string>() : "";
    if (jsonInt(reply, "result") != 1 || name.empty()) {
        OverlayHudHelper::showMsg(kUploadRefused, *view());
        return;
    }
    // Picture and name are set together, so the picture shown is the one whose name is sent.
    picture_ = picture;
    picName_ = name;
    showPicture();
}

void TalkAddViewController::send()
{
    const auto text = startSending(kSendingText);
    if (!text)
        return;
    // The name goes along only while a picture is set; without one the service gets an empty name.
    const std::string picName = picture_ ? picName_ : "";
    // An id such as "-3" is sent as "0", matching what the base was given.
    const std::string originalId = isForward() ? o_topicid_ : "0";
    send_.start(
        [&](auto done) {
            return TalkClient_sq::sharedClient().talkAdd_sq(
                *text, picName, originalId, forgettingDraftOnceTaken(*text, done));
        },
        [this](ServiceResult<ResultMsg> sent) {
            if (!sent)
                return sendFailed(sent.error());
            closeAfterSent(kSentMessage, kCloseDelay);
        });
}

} // namespace hs
