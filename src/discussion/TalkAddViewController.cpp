#include "discussion/TalkAddViewController.h"

#include "clients/discussion/TalkClient_sq.h"
#include "discussion/TalkText.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TextView.h"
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
    // The board's delete key removes whole codes ending in ")".
    UserDefaults::standard().setString(FaceBoard::kEmotionFlagKey, "IM");
    // A picture kept from an earlier visit has no name the service knows here.
    if (picture_ && picName_.empty())
        deletePhoto();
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

void TalkAddViewController::uploaded(const ImagePtr& picture, const Json& reply)
{
    const Json* found = jsonFind(reply, "picname");
    const std::string name = found && found->is_string() ? found->get<std::string>() : "";
    if (jsonInt(reply, "result") != 1 || name.empty()) {
        OverlayHudHelper::showMsg(kUploadRefused, *view());
        return;
    }
    picture_ = picture;
    picName_ = name;
    showPicture();
}

void TalkAddViewController::send()
{
    const auto text = startSending(kSendingText);
    if (!text)
        return;
    const std::string picName = picture_ ? picName_ : "";
    const std::string originalId = isForward() ? o_topicid_ : "0";
    send_.start(
        [&](auto done) { return TalkClient_sq::sharedClient().talkAdd_sq(*text, picName, originalId, done); },
        [this](ServiceResult<ResultMsg> sent) {
            if (!sent)
                return sendFailed(sent.error());
            closeAfterSent(kSentMessage, kCloseDelay);
        });
}

} // namespace hs
