/*
 * Runs the feedback form from the stored draft to the sent text. viewDidLoad builds the controls
 * and fills in the draft, the photo handlers keep the picked image in img_, and sendphotoClick
 * sends both. Each reply that carries an answer goes through requestFinished, which on success
 * sets sent_, removes the draft and schedules close(). The draft is also removed inside the
 * request itself, since the form may be gone by the time the reply comes.
 */
#include "settings/QLNAdviceViewController.h"

#include "clients/familyschool/SMSClinet.h"
#include "core/PubllicMaskViewHelper.h"
#include "widgets/OverlayHudHelper.h"
#include "widgets/PhotoSourceSheet.h"
#include "widgets/PlaceholderTextView.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"

namespace hs {

using namespace platform;

namespace {

// Each user's own draft.
std::string adviceDraftKey()
{
    // Read at each call, so the key follows the user logged in at that moment.
    return QLNAdviceViewController::kDraftKey + UserDefaults::standard().stringForKey("login_name");
}

} // namespace

QLNAdviceViewController::QLNAdviceViewController()
{
    setTitle(kTitle);
}

QLNAdviceViewController::~QLNAdviceViewController() = default;

void QLNAdviceViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white(231.0 / 255));
    CreatAdviceView();
}

void QLNAdviceViewController::CreatAdviceView()
{
    const double width = view()->bounds().width();
    text_ = std::make_shared<PlaceholderTextView>(Rect(2, 5, width - 4, 80));
    text_->setPlaceholder(kPlaceholder);
    text_->setPlaceholderColor(Color::lightGray());
    text_->setAccessibilityIdentifier("feedback-text");
    text_->setText(UserDefaults::standard().stringForKey(adviceDraftKey()));
    view()->addSubview(text_);

    auto panel = std::make_shared<View>(Rect(2, 95, width - 4, 80));
    panel->setBackgroundColor(Color::white());
    view()->addSubview(panel);
    photo_ = std::make_shared<Button>(Rect(panel->bounds().width() / 2 - 25, 5, 60, 60), ButtonType::Custom);
    photo_->setBackgroundColor(Color::redColor());
    // The pictures of both buttons have rounded corners: their backgrounds too.
    photo_->layer().cornerRadius = kButtonCornerRadius;
    photo_->setImage(Image::named(kPhotoImage), ControlState::Normal);
    photo_->setImage(Image::named(kPhotoImage), ControlState::Highlighted);
    photo_->setAccessibilityIdentifier("feedback-photo");
    photo_->addTarget(this, &QLNAdviceViewController::photoClick, ControlEvent::TouchUpInside);
    panel->addSubview(photo_);

    send_ = std::make_shared<Button>(Rect(2, 185, width - 4, 48), ButtonType::Custom);
    send_->setBackgroundColor(Color::blueColor());
    send_->layer().cornerRadius = kButtonCornerRadius;
    send_->setImage(Image::named(kSendImage));
    send_->setAccessibilityIdentifier("feedback-send");
    send_->addTarget(this, &QLNAdviceViewController::sendphotoClick, ControlEvent::TouchUpInside);
    view()->addSubview(send_);
}

void QLNAdviceViewController::touchesBegan(const Touch& touch)
{
    view()->endEditing(true);
    HuoDongBaseVC::touchesBegan(touch);
}

void QLNAdviceViewController::viewWillDisappear(bool animated)
{
    HuoDongBaseVC::viewWillDisappear(animated);
    // What was typed and not sent is there the next time the form opens.
    if (text_ && !sent_)
        UserDefaults::standard().setString(adviceDraftKey(), text_->text());
}

void QLNAdviceViewController::photoClick()
{
    PhotoSourceSheet::Options options;
    options.title = kSheetTitle;
    PhotoSourceSheet::show(
        *this, PhotoSourceSheet::stackView(*this), options, sharedAs<ImagePickerControllerDelegate>());
}

void QLNAdviceViewController::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media)
{
    // A pick without an original image leaves the earlier photo in place.
    if (media.originalImage)
        img_ = media.originalImage;
    // The button changes after the picker has gone; the weak binding covers a form that is
    // destroyed in the meantime.
    picker.dismissViewController(true, bindWeakCall(this, [this] {
        if (img_)
            photo_->setImage(img_, ControlState::Normal);
    }));
}

void QLNAdviceViewController::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

void QLNAdviceViewController::sendphotoClick()
{
    text_->resignFirstResponder();
    const std::string content = text_->text();
    // Only spaces count as blank: "   " is refused, while a text with a line break passes.
    if (content.find_first_not_of(' ') == std::string::npos) {
        OverlayHudHelper::showMsg(kEmptyText, *view());
        return;
    }
    // A copy of the pointer, so a photo picked later doesn't change what this send uses.
    const ImagePtr picture = img_;
    // This function captures locals by reference and so has to run before start() returns. The
    // reply handler inside it outlives the call and therefore holds its own copies of the key, the
    // text and done.
    sending_.start(
        [&](auto done) {
            // The draft goes once the service took the text, also when the form
            // was left while the send ran (leaving saves the text as a draft).
            auto forgetSent = [key = adviceDraftKey(), content, done](ServiceResult<Json> reply) mutable {
                // The draft is removed only if it still equals the sent text. If "A" was sent and
                // the draft has since become "AB", it stays. The key was taken when sending, so a
                // change of user meanwhile doesn't touch the other user's draft.
                if (reply.ok() && describe(jsonFind(reply.value(), "result")) == "1"
                    && UserDefaults::standard().stringForKey(key) == content)
                    UserDefaults::standard().removeObjectForKey(key);
                // Last, because the reply is moved away here and the check above still needs it.
                done(std::move(reply));
            };
            SMSClinet& client = SMSClinet::sharedClient();
            // The photo decides the command; both forms carry the text and end in the same
            // handler.
            return picture ? client.report(content, *picture, forgetSent)
                           : client.report(content, forgetSent);
        },
        [this](ServiceResult<Json> reply) {
            // A refusal still has a reply whose "desc" can be shown. An unreadable answer is
            // passed on as an empty Json, which has no "result" of 1, so the form stays open. What
            // remains is a transport failure with its fixed text.
            if (reply.ok()) {
                requestFinished(reply.value());
            } else if (reply.error().isRefused()) {
                requestFinished(reply.error().reply);
            } else if (reply.error().isUnreadable()) {
                requestFinished(Json());
            } else {
                PubllicMaskViewHelper::showTipViewWith(kNetworkFailure, *view(), 1);
            }
        });
}

void QLNAdviceViewController::requestFinished(const Json& reply)
{
    PubllicMaskViewHelper::showTipViewWith(jsonText(reply, "desc"), *view(), 1);
    if (describe(jsonFind(reply, "result")) != "1")
        return;
    // Set before the delay, so leaving by hand within that second doesn't bring the draft back.
    sent_ = true;
    UserDefaults::standard().removeObjectForKey(adviceDraftKey());
    afterDelay(kCloseDelay, [this] { close(); });
}

void QLNAdviceViewController::close()
{
    // Closes at most once, however many calls arrive.
    if (closing_)
        return;
    closing_ = true;
    NavigationController* nav = navigationController();
    // Pops only while this form is on top; otherwise the pop would remove a screen opened above
    // it.
    if (nav && nav->topViewController().get() == this)
        nav->popViewController(true);
}

} // namespace hs
