/*
 * Builds and runs the form that publishes a voice homework: recipients, a text, one photo and one
 * recording, gathered in member fields and sent in a single request. Picker, photo library and
 * recorder each hand their result to a callback that stores it and then redraws its part of the
 * form. Recorder reports that touch the screen are posted to the main loop first. Leaving the
 * screen copies the fields into a draft held per user outside the controller, and loading the view
 * copies them back. A successful send has to clear both draft and fields before the screen is
 * popped, because the pop runs the same saving code.
 */
#include "voicehomework/VoiceHomeworkPublishViewController.h"

#include "clients/familyschool/ContactSelection.h"
#include "clients/voicehomework/HomeworkClient.h"
#include "core/SNUser.h"
#include "core/UserScoped.h"
#include "core/ViewUtil.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/WeakBind.h"
#include "screenkit/ScreenRegistry.h"
#include "voicehomework/VoiceHomeworkTableViewCell.h"
#include "widgets/FieldLimit.h"
#include "widgets/FormButton.h"
#include "widgets/OverlayHudHelper.h"
#include "widgets/PhotoSourceSheet.h"
#include "widgets/RecordingLevel.h"

#include <algorithm>
#include <cstdio>

namespace hs {

using namespace platform;

namespace {

// The picker's choice arrives under this name. restoreDraft builds a notification with the same
// name and passes it straight to showUser, so chosen and restored recipients go through the same
// code.
constexpr const char* kShowContactNotification = "ShowContactNotification";

// Two decimals and an "s": 3.456 gives "3.46s". The result is the voice button's title and also an
// argument of the send request, so a change of format here changes what the service receives.
std::string publishSeconds(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0.2fs", seconds);
    return text;
}

std::shared_ptr<Label> publishLabel(const Rect& frame, const std::string& text, double size)
{
    auto label = std::make_shared<Label>(frame);
    label->setText(text);
    label->setFont(Font::systemFont(size));
    label->setBackgroundColor(Color::clear());
    return label;
}

// What was put into the form and not published: it comes back the next time
// the form opens for the same user (one form, kept for the process).
struct PublishDraft {
    std::string text;
    // Travels with memberIds and names: the three are set together from one ContactSelection, and
    // restoreDraft brings them back only when memberIds is not empty.
    std::string classIds;
    std::string memberIds;
    std::string names;
    ImagePtr photo;
    // The path of the recording, not its data. The file can be gone by the time the draft is used,
    // so restoreDraft checks for it first.
    std::optional<std::string> voice;
    double seconds = 0;
};

UserScoped<std::optional<PublishDraft>>& publishDrafts()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static UserScoped<std::optional<PublishDraft>>& draft = *new UserScoped<std::optional<PublishDraft>>;
    return draft;
}

// The current user's draft, by reference: assigning to it or resetting it changes the stored one.
// An empty optional means there is nothing to bring back.
std::optional<PublishDraft>& publishDraft()
{
    return publishDrafts().get();
}

// The service took `sent` from `owner`: a draft that is still what was sent
// goes, also when the form was left while it was sent (leaving keeps the form
// as a draft) and its own callback is gone with it.
void forgetPublishedDraft(const UserScope::Owner& owner, const PublishDraft& sent)
{
    // Looked up by the owner taken when the send began, not by the current user. If the user has
    // changed since then, the new user's draft must not be cleared by the old user's answer.
    auto* draft = publishDrafts().ifOwnedBy(owner);
    if (!draft || !*draft)
        return;
    const PublishDraft& kept = **draft;
    // One difference is enough to keep the draft, for example when the text was changed after the
    // send began. Names and seconds are left out, since they only describe the member ids and the
    // voice file that are compared. The photo matches when it is the same image object; pixels are
    // not looked at.
    if (kept.text == sent.text && kept.memberIds == sent.memberIds && kept.classIds == sent.classIds
        && kept.photo == sent.photo && kept.voice == sent.voice)
        draft->reset();
}

} // namespace

VoiceHomeworkPublishViewController::VoiceHomeworkPublishViewController()
{
    setTitle(kTitle);
}

VoiceHomeworkPublishViewController::~VoiceHomeworkPublishViewController() = default;

// Creates the controls from top to bottom with fixed frames. Only widths depend on the view, and
// they are read once here. The draft is restored last because that step writes to the label, text
// view, photo and voice controls made before it.
void VoiceHomeworkPublishViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    setHidesBottomBarWhenPushed(true);
    view()->setBackgroundColor(Color::white(235.0 / 255));
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle2(
        "发布", this, &VoiceHomeworkPublishViewController::onSend, Rect(-5, 2, 52, 30), 0));

    const double width = view()->bounds().width();
    voiceView_ = std::make_shared<View>(Rect(0, 0, width, kLowerPanelTop + 70));
    voiceView_->setBackgroundColor(Color::clear());
    view()->addSubview(voiceView_);

    // Recipients: the chosen names, scrolling when they are many.
    auto recipientsRow = std::make_shared<View>(Rect(0, 10, width, 48));
    recipientsRow->setBackgroundColor(Color::white());
    recipientsRow->addSubview(publishLabel(Rect(10, 12, 60, 23), "收件人:", 15));
    // The names get what the caption and the button leave free: from x = 70, width - 130 wide, so
    // they end at width - 60, and the button starts at width - 54.
    scrollview_ = std::make_shared<ScrollView>(Rect(70, 4, width - 130, 40));
    recverLable_ = publishLabel(Rect(0, 8, width - 130, 23), "", 15);
    // Zero lets the names wrap onto as many lines as they need; showUser then sets the height to
    // match.
    recverLable_->setNumberOfLines(0);
    scrollview_->addSubview(recverLable_);
    recipientsRow->addSubview(scrollview_);
    auto contacts = FormButton::make(Rect(width - 54, 9, 44, 30), "选择");
    contacts->setAccessibilityIdentifier("chooseRecipients");
    contacts->addTarget(this, &VoiceHomeworkPublishViewController::onContactClick, ControlEvent::TouchUpInside);
    recipientsRow->addSubview(contacts);
    voiceView_->addSubview(recipientsRow);

    // The text, with its hint while empty.
    textView_ = std::make_shared<TextView>(Rect(10, 68, width - 20, 120));
    textView_->setFont(Font::systemFont(15));
    textView_->setBackgroundColor(Color::white());
    textView_->setDelegate(sharedAs<VoiceHomeworkPublishViewController>());
    labelPlaceholder_ = publishLabel(Rect(5, 6, width - 30, 20), "请输入作业内容(120字以内)", 14);
    labelPlaceholder_->setTextColor(Color::lightGray());
    textView_->addSubview(labelPlaceholder_);
    // Both buttons above the keyboard do the same thing: they put it away. "取消" does not take back
    // what was typed.
    auto accessory = std::make_shared<Toolbar>(Rect(0, 0, 320, 30));
    accessory->setItems({BarButtonItem::withTitle("取消", BarButtonItemStyle::Bordered,
                             bindWeak(this, &VoiceHomeworkPublishViewController::dismissKeyBoard)),
        BarButtonItem::withSystemItem(BarButtonSystemItem::FlexibleSpace, {}),
        BarButtonItem::withTitle(
            "完成", BarButtonItemStyle::Done, bindWeak(this, &VoiceHomeworkPublishViewController::dismissKeyBoard))});
    textView_->setInputAccessoryView(accessory);
    voiceView_->addSubview(textView_);

    // The photo: an add button until one is chosen, then the photo with a delete button.
    innerBorder_ = std::make_shared<ImageView>(Rect(10, 198, 100, 100));
    innerBorder_->setBackgroundColor(Color::white());
    innerBorder_->setContentMode(ContentMode::ScaleAspectFill);
    innerBorder_->setClipsToBounds(true);
    // The add button lies inside this image view, so the view has to accept touches for a tap to
    // reach the button.
    innerBorder_->setUserInteractionEnabled(true);
    addImageButton_ = std::make_shared<Button>(Rect(0, 0, 100, 100), ButtonType::Custom);
    addImageButton_->setTitle("+", ControlState::Normal);
    addImageButton_->setTitleColor(Color::lightGray(), ControlState::Normal);
    addImageButton_->titleLabel()->setFont(Font::systemFont(40));
    addImageButton_->setAccessibilityIdentifier("addPhoto");
    addImageButton_->addTarget(this, &VoiceHomeworkPublishViewController::onAddImage, ControlEvent::TouchUpInside);
    addLabel_ = publishLabel(Rect(0, 72, 100, 20), "添加图片", 12);
    addLabel_->setTextAlignment(TextAlignment::Center);
    addLabel_->setTextColor(Color::gray());
    voiceView_->addSubview(innerBorder_);
    innerBorder_->addSubview(addImageButton_);
    innerBorder_->addSubview(addLabel_);
    // Sits over the photo's top right corner: it covers x 84 to 118 and y 190 to 214, while the
    // photo covers 10 to 110 and 198 to 298. It is a child of voiceView_ because innerBorder_
    // clips its children and would cut off the part that sticks out.
    deleteImageButton_ = std::make_shared<Button>(Rect(84, 190, 34, 24), ButtonType::Custom);
    deleteImageButton_->setTitle("删除", ControlState::Normal);
    deleteImageButton_->setTitleColor(Color::white(), ControlState::Normal);
    deleteImageButton_->titleLabel()->setFont(Font::systemFont(12));
    deleteImageButton_->setBackgroundColor(Color(0.86, 0.2, 0.2, 1));
    deleteImageButton_->layer().cornerRadius = 4;
    deleteImageButton_->setHidden(true);
    deleteImageButton_->addTarget(this, &VoiceHomeworkPublishViewController::onDelImage, ControlEvent::TouchUpInside);
    voiceView_->addSubview(deleteImageButton_);

    // The recorded voice: play and delete.
    view1_ = std::make_shared<View>(Rect(0, kVoicePanelTop, width, 50));
    view1_->setBackgroundColor(Color::white());
    voiceButton_ = std::make_shared<Button>(Rect(10, 10, 100, 30), ButtonType::Custom);
    VoiceHomeworkTableViewCell::styleVoiceButton(*voiceButton_);
    voiceButton_->setTitleEdgeInsets(EdgeInsets{0, -30, 0, 0});
    voiceButton_->addTarget(this, &VoiceHomeworkPublishViewController::onPlayVoice, ControlEvent::TouchUpInside);
    auto deleteVoice = FormButton::make(Rect(120, 10, 60, 30), "删除录音");
    deleteVoice->titleLabel()->setFont(Font::systemFont(12));
    deleteVoice->addTarget(this, &VoiceHomeworkPublishViewController::onDelVoice, ControlEvent::TouchUpInside);
    view1_->addSubview(voiceButton_);
    view1_->addSubview(deleteVoice);
    voiceView_->addSubview(view1_);

    // Hold to record.
    view2_ = std::make_shared<View>(Rect(0, kLowerPanelTop, width, 60));
    // The two resting places setViewStatus chooses from. The voice panel ends at 309 + 50 = 359,
    // which leaves 10 points before the lower panel at 369.
    viewframe1_ = Rect(0, kVoicePanelTop, width, view1_->frame().height());
    viewframe2_ = Rect(0, kLowerPanelTop, width, view2_->frame().height());
    view2_->setBackgroundColor(Color::clear());
    recordButton_ = FormButton::make(Rect(60, 8, width - 120, 44), "按住 录音");
    recordButton_->setTitle("松开 结束", ControlState::Highlighted);
    // Pressing starts the recording, letting go on the button finishes it, and letting go outside
    // it throws the recording away, as the hint in the overlay says.
    recordButton_->addTarget(this, &VoiceHomeworkPublishViewController::onRecording, ControlEvent::TouchDown);
    recordButton_->addTarget(this, &VoiceHomeworkPublishViewController::onFinish, ControlEvent::TouchUpInside);
    recordButton_->addTarget(this, &VoiceHomeworkPublishViewController::onCancel, ControlEvent::TouchUpOutside);
    view2_->addSubview(recordButton_);
    voiceView_->addSubview(view2_);
    // Needs both panels and both frames, so it comes after them. The form starts without a voice;
    // restoreDraft switches the panel on again if the draft has one.
    setViewStatus(false, false);

    // Not added to the form. onRecording puts this picture into the overlay, and levelMeterChanged
    // swaps its image while the recording runs.
    imageView_ = std::make_shared<ImageView>(Rect(0, 0, 37, 55));
    imageView_->setImage(Image::named("record_animate_01"));
    restoreDraft();
}

void VoiceHomeworkPublishViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent);
}

void VoiceHomeworkPublishViewController::viewWillDisappear(bool animated)
{
    HuoDongBaseVC::viewWillDisappear(animated);
    // Leaving (not opening the picker or the photo library) keeps the form.
    if (!isMovingFromParentViewController())
        return;
    // The button can still be held when the screen goes. Cancelling stops the recorder and hides
    // the overlay, which may hang on the navigation controller's view and so would outlive this
    // screen.
    if (isRecording_)
        onCancel();
    PlayerManager::sharedManager().stopPlaying();
    // An empty form erases the draft, so something the user has deleted does not come back. This
    // is also the path taken after a successful send, when clearForm has emptied these fields.
    // Class ids and names need no test of their own, as they are set and cleared with receiver_.
    if (textView_->text().empty() && receiver_.empty() && !chooseImage_ && !currentSpxFile_)
        publishDraft().reset();
    else
        publishDraft() = PublishDraft{textView_->text(), receiverClassId_, receiver_, recvAllName_, chooseImage_,
            currentSpxFile_, currentInterval_};
}

void VoiceHomeworkPublishViewController::restoreDraft()
{
    const auto& draft = publishDraft();
    if (!draft)
        return;
    textView_->setText(draft->text);
    // The hint is set by hand here, so it does not depend on the text view reporting a text that
    // was set from code.
    labelPlaceholder_->setHidden(!draft->text.empty());
    // Wrapped as a notification so that showUser fills the fields and lays out the names just as
    // it does after a choice in the picker.
    if (!draft->memberIds.empty()) {
        ContactSelection selection;
        selection.classIds = draft->classIds;
        selection.memberIds = draft->memberIds;
        selection.names = draft->names;
        Notification notification;
        notification.name = kShowContactNotification;
        notification.object = selection;
        showUser(notification);
    }
    chooseImage_ = draft->photo;
    showPhoto();
    // If the file is gone, only the voice is dropped; text, recipients and photo still come back,
    // and the form stays in its state without a voice.
    if (draft->voice && FileSystem::exists(*draft->voice)) {
        currentSpxFile_ = draft->voice;
        currentInterval_ = draft->seconds;
        voiceButton_->setTitle(publishSeconds(currentInterval_), ControlState::Normal);
        setViewStatus(true, false);
    }
}

// With a voice, the lower panel rests at 369 below the voice panel. Without one it moves up 60
// points to 309 and takes the hidden panel's place, keeping its own size. The voice panel is shown
// or hidden at once; only the frames are animated.
void VoiceHomeworkPublishViewController::setViewStatus(bool withVoice, bool animated)
{
    auto place = [this, withVoice] {
        view1_->setFrame(viewframe1_);
        view2_->setFrame(withVoice ? viewframe2_ : Rect(viewframe1_.origin, viewframe2_.size));
    };
    view1_->setHidden(!withVoice);
    if (animated)
        View::animate(0.3, bindWeakCall(this, place));
    else
        place();
}

void VoiceHomeworkPublishViewController::dismissKeyBoard()
{
    textView_->resignFirstResponder();
}

void VoiceHomeworkPublishViewController::touchesBegan(const Touch& touch)
{
    dismissKeyBoard();
    HuoDongBaseVC::touchesBegan(touch);
}

// --- recipients

void VoiceHomeworkPublishViewController::onContactClick()
{
    UserDefaults::standard().setString("smstype", "3");
    auto picker = ScreenRegistry::shared().make("ContactViewController");
    // Only the choice made in this picker fills the form.
    observe(kShowContactNotification, &VoiceHomeworkPublishViewController::showUser, picker.get());
    // The picker is pushed, so without a navigation controller it does not appear.
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(picker, true);
}

void VoiceHomeworkPublishViewController::showUser(const Notification& notification)
{
    // The pointer form of any_cast gives null for another type instead of throwing, so a
    // notification carrying something else leaves the recipients as they are.
    const auto* selection = std::any_cast<ContactSelection>(&notification.object);
    if (!selection)
        return;
    // A new choice replaces the earlier recipients as a whole; nothing is merged.
    receiverClassId_ = selection->classIds;
    receiver_ = selection->memberIds;
    recvAllName_ = selection->names;
    recverLable_->setText(recvAllName_);
    // Measured with the font and width of the label itself, otherwise the height would not fit the
    // wrapped lines. It is at least 23, one line, so an empty list of names still has a normal
    // label, and it is capped at 1000 below.
    const double height = std::max(23.0, TextMeasure::measure(recvAllName_, Font::systemFont(15), recverLable_->frame().width()).height);
    Rect frame = recverLable_->frame();
    frame.size.height = std::min(height, 1000.0);
    // Centred in the row while the names fit it (two lines do); more scroll from the top.
    frame.origin.y = std::max(0.0, (scrollview_->frame().height() - frame.height()) / 2);
    recverLable_->setFrame(frame);
    if (frame.maxY() > scrollview_->contentSize().height)
        scrollview_->setContentSize(Size{scrollview_->frame().width(), frame.maxY()});
}

// --- text

bool VoiceHomeworkPublishViewController::shouldChangeTextInRange(
    TextView& field, Utf16Range range, const std::string& text)
{
    // A change past 120 characters keeps what fits, where the caret is, and says why once.
    auto fits = FieldLimit::fitted(field.text(), range, text, kTextLimit);
    // No value means the change is within the limit and the text view carries it out itself. An
    // empty string is different: the change is too long and no part of it fits.
    if (!fits)
        return true;
    // insertText writes at the current selection. When the change concerns another range, the
    // shortened text would land in the wrong place, so nothing is inserted then.
    if (!fits->empty() && field.selectedRange() == range)
        field.insertText(*fits);
    AlertView::show("提示", kTextLimitMessage, "返回");
    // The original change is refused in full; the part that fits has already been inserted above.
    return false;
}

void VoiceHomeworkPublishViewController::textViewDidChange(TextView& textView)
{
    labelPlaceholder_->setHidden(!textView.text().empty());
}

void VoiceHomeworkPublishViewController::textViewDidEndEditing(TextView& textView)
{
    labelPlaceholder_->setHidden(!textView.text().empty());
}

// --- photo

void VoiceHomeworkPublishViewController::onAddImage()
{
    PhotoSourceSheet::show(*this, PhotoSourceSheet::stackView(*this), PhotoSourceSheet::Options(),
        sharedAs<VoiceHomeworkPublishViewController>());
}

void VoiceHomeworkPublishViewController::didFinishPickingMedia(ImagePickerController& picker, const PickedMedia& media)
{
    // Without an original image the earlier photo stays. The picker is closed in both cases.
    if (media.originalImage) {
        chooseImage_ = media.originalImage;
        showPhoto();
    }
    picker.dismissViewController(true);
}

void VoiceHomeworkPublishViewController::imagePickerControllerDidCancel(ImagePickerController& picker)
{
    picker.dismissViewController(true);
}

// Brings the photo area in line with chooseImage_: with a photo the delete button shows, without
// one the add button and its label do. Call it after each change of chooseImage_ that should be
// seen.
void VoiceHomeworkPublishViewController::showPhoto()
{
    innerBorder_->setImage(chooseImage_);
    addImageButton_->setHidden(chooseImage_ != nullptr);
    addLabel_->setHidden(chooseImage_ != nullptr);
    deleteImageButton_->setHidden(chooseImage_ == nullptr);
}

void VoiceHomeworkPublishViewController::onDelImage()
{
    chooseImage_.reset();
    showPhoto();
}

// --- recording

void VoiceHomeworkPublishViewController::onRecording()
{
    // A second press while a recording runs would add another overlay and start the recorder
    // again, so it is ignored.
    if (isRecording_)
        return;
    isRecording_ = true;
    NavigationController* navigation = navigationController();
    // The navigation controller's view is preferred so that the overlay lies over the whole screen
    // area, bar included; without one the form's own view carries it.
    View& host = navigation ? *navigation->view() : *view();
    HUD_ = std::make_shared<ProgressHud>(host);
    host.addSubview(HUD_);
    HUD_->setMode(HudMode::CustomView);
    // The picture is reused between recordings and still shows the last level of the one before,
    // so it goes back to the first image.
    imageView_->setImage(Image::named("record_animate_01"));
    HUD_->setCustomView(imageView_);
    HUD_->setLabelText(kRecordHint);
    HUD_->show(true);
    auto& recorder = RecorderManager::sharedManager();
    // Set before the start, so that reports sent right after it, a failure for instance, already
    // reach this form.
    recorder.setDelegate(sharedAs<VoiceHomeworkPublishViewController>());
    recorder.startRecording();
}

// Only asks the recorder to stop. The file arrives later through recordingFinishedWithFileName,
// and until then the form keeps its previous voice.
void VoiceHomeworkPublishViewController::onFinish()
{
    isRecording_ = false;
    RecorderManager::sharedManager().stopRecording();
    if (HUD_)
        HUD_->hide(true);
}

void VoiceHomeworkPublishViewController::onCancel()
{
    RecorderManager::sharedManager().cancelRecording();
    if (HUD_)
        HUD_->hide(true);
    isRecording_ = false;
}

void VoiceHomeworkPublishViewController::levelMeterChanged(float levelMeter)
{
    // The image name is worked out on the calling thread; only the change of the image view waits
    // for the main loop.
    const std::string name = RecordingLevel::imageName(static_cast<double>(levelMeter));
    RunLoop::main().post(bindWeakCall(this, [this, name] {
        if (imageView_)
            imageView_->setImage(Image::named(name));
    }));
}

void VoiceHomeworkPublishViewController::recordingFinishedWithFileName(const std::string& filePath, double time)
{
    Log::line("recording file = " + filePath);
    // Path and time are captured by value, because the block runs after this call has returned and
    // the caller's string may be gone by then.
    RunLoop::main().post(bindWeakCall(this, [this, filePath, time] { recorded(filePath, time); }));
}

void VoiceHomeworkPublishViewController::recorded(const std::string& filePath, double time)
{
    // Only the newest recording is kept.
    if (currentSpxFile_ && *currentSpxFile_ != filePath)
        FileSystem::remove(*currentSpxFile_);
    currentSpxFile_ = filePath;
    currentInterval_ = time;
    setViewStatus(true, true);
    voiceButton_->setTitle(publishSeconds(time), ControlState::Normal);
}

void VoiceHomeworkPublishViewController::recordingTimeout()
{
    Log::line("recording timeout");
}

void VoiceHomeworkPublishViewController::recordingStopped()
{
    Log::line("recording timeout");
}

void VoiceHomeworkPublishViewController::recordingFailed(const std::string& failureInfoString)
{
    Log::line("recording recordingFailed");
    // No microphone or a queue that will not start: the overlay goes and the user is told.
    RunLoop::main().post(bindWeakCall(this, [this, failureInfoString] {
        // Cleared here too, since a failure may come without onFinish or onCancel, and onRecording
        // would then ignore the next press.
        isRecording_ = false;
        if (HUD_)
            HUD_->hide(true);
        AlertView::show("提示", failureInfoString, "确定");
    }));
}

// --- the recorded voice

void VoiceHomeworkPublishViewController::onPlayVoice()
{
    if (!currentSpxFile_)
        return;
    PlayerManager::sharedManager().playAudioWithFileName(*currentSpxFile_, sharedAs<VoiceHomeworkPublishViewController>());
    // The animation runs until playingStoped reports the end of the playback to this form, which
    // was passed to the player as its delegate.
    voiceButton_->imageView()->startAnimating();
}

void VoiceHomeworkPublishViewController::playingStoped()
{
    voiceButton_->imageView()->stopAnimating();
}

void VoiceHomeworkPublishViewController::onDelVoice()
{
    // The file stays on disk (the clear-cache action removes recordings).
    currentSpxFile_.reset();
    // Back to zero together with the path, because the length is sent with each homework, also
    // with one that has no voice.
    currentInterval_ = 0;
    PlayerManager::sharedManager().stopPlaying();
    setViewStatus(false, true);
}

// --- sending

void VoiceHomeworkPublishViewController::clearForm()
{
    textView_->setText("");
    receiverClassId_.clear();
    receiver_.clear();
    recvAllName_.clear();
    chooseImage_.reset();
    currentSpxFile_.reset();
    currentInterval_ = 0;
}

void VoiceHomeworkPublishViewController::onSend()
{
    const std::string text = textView_->text();
    // One of text, photo or voice is enough. This test comes before the one for recipients, so an
    // entirely empty form is told about its content first.
    if (text.empty() && !chooseImage_ && !currentSpxFile_) {
        OverlayHudHelper::showMsg(kEmptyContent, *view());
        return;
    }
    if (receiver_.empty()) {
        OverlayHudHelper::showMsg(kNoRecipients, *view());
        return;
    }
    // Tested before the progress overlay is added, so a second tap during a send does not put
    // another one on the view.
    if (send_.isBusy())
        return;
    ProgressHud::showHUDAddedTo(*view(), true)->setLabelText(kSending);
    const auto user = SNUser::currentUser();
    // Without a current user the id comes from the value stored under "id" in the user defaults.
    const std::string sendid = user ? std::to_string(user->userId) : UserDefaults::standard().stringForKey("id");
    // A copy of the fields as they are at this moment. The form can be left or changed before the
    // answer comes, and forgetPublishedDraft needs to know what was really sent.
    const PublishDraft sent{
        text, receiverClassId_, receiver_, recvAllName_, chooseImage_, currentSpxFile_, currentInterval_};
    // The first function borrows this method's locals by reference, so it has to run before onSend
    // returns. The callback it builds lives longer and therefore holds its own copies of owner,
    // draft and done.
    send_.start(
        [&](auto done) {
            auto forgetting = [owner = UserScope::owner(), sent, done](ServiceResult<Json> result) mutable {
                // Read before the result is moved into done. This step does not use the
                // controller, so the draft is also dropped when the form has been closed in the
                // meantime.
                if (result.ok())
                    forgetPublishedDraft(owner, sent);
                done(std::move(result));
            };
            // Without a voice the length goes out as "0.00s" and the path as an empty string.
            return HomeworkClient::sharedClient().sendHomeworkWithMode("1", sendid, receiver_, receiverClassId_,
                recvAllName_, publishSeconds(currentInterval_), text, currentSpxFile_.value_or(""), chooseImage_,
                std::move(forgetting));
        },
        [this](ServiceResult<Json> sent) {
            // In this callback `sent` is the service's answer, not the copy of the form made
            // above. The overlay is taken away first, for success and failure alike.
            ProgressHud::hideAllHUDsForView(*view(), true);
            if (!sent) {
                // The form keeps everything for another try.
                const std::string why = sent.error().isRefused() ? sent.error().desc : "";
                OverlayHudHelper::showMsg(why.empty() ? "发送失败" : why, *view());
                return;
            }
            publishDraft().reset();
            // Has to come before the pop. viewWillDisappear runs during it and would save the
            // fields, still filled, as a new draft of a homework that is already published.
            clearForm();
            NavigationController* navigation = navigationController();
            // Shown on the navigation controller's view where there is one, because the form's own
            // view leaves with the pop and would take the message along.
            OverlayHudHelper::showMsg("发送成功", navigation ? *navigation->view() : *view());
            if (navigation)
                navigation->popViewController(true);
        });
}

} // namespace hs
