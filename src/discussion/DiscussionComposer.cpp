/*
 * Runs a text composer whose draft outlives the screen: text and picture are kept per key in a
 * process-wide map belonging to the signed-in user. Typed changes pass shouldChangeTextInRange and
 * then textChanged, which enforces the limit, updates the remaining count and writes the draft.
 * startSending disables the send item; sendFailed enables it again, while closeAfterSent keeps it
 * off until the screen closes. Draft writes go through the owner captured at construction, so a
 * composer left open after a sign-out does not write into the next user's drafts.
 */
#include "discussion/DiscussionComposer.h"
#include "core/UserScoped.h"
#include "platform/ui/WeakBind.h"

#include "core/ViewUtil.h"
#include "platform/foundation/Utf16.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "widgets/EmojiManager.h"
#include "widgets/FieldLimit.h"
#include "widgets/OverlayHudHelper.h"

#include <map>

namespace hs {

using namespace platform;

namespace {

struct ComposerDraft {
    std::string text;
    ImagePtr picture;
};

// Allocated once and not freed, so the drafts stay usable while other statics are destroyed at
// exit.
UserScoped<std::map<std::string, ComposerDraft>>& composerDraftsOfUsers()
{
    // The user's own: another user signed in on the phone starts with none.
    static UserScoped<std::map<std::string, ComposerDraft>>& drafts
        = *new UserScoped<std::map<std::string, ComposerDraft>>;
    return drafts;
}

std::map<std::string, ComposerDraft>& composerDrafts()
{
    return composerDraftsOfUsers().get();
}

// Where a composer keeps what is typed: the drafts of the user it was opened
// for, none once that user left (a composer still open then writes nowhere).
ComposerDraft* draftOf(const UserScope::Owner& owner, const std::string& key)
{
    auto* drafts = composerDraftsOfUsers().ifOwnedBy(owner);
    // operator[] makes an empty draft for a new key. Use the pointer at once: erasing that draft
    // or emptying the map ends its life.
    return drafts ? &(*drafts)[key] : nullptr;
}

} // namespace

DiscussionComposer::DiscussionComposer(std::string draftKey)
    : draftKey_(std::move(draftKey)), owner_(UserScope::owner())
{
}

DiscussionComposer::~DiscussionComposer() = default;

std::string DiscussionComposer::draftFor(const std::string& key)
{
    // find, unlike operator[], leaves no empty draft behind for a key that is only read.
    const auto found = composerDrafts().find(key);
    return found == composerDrafts().end() ? "" : found->second.text;
}

void DiscussionComposer::forgetAllDrafts()
{
    // Drops texts and pictures of the user signed in now. A composer still open in that session
    // writes its draft again at the next change.
    composerDrafts().clear();
}

void DiscussionComposer::forgetDraftIfStill(
    const UserScope::Owner& owner, const std::string& key, const std::string& text)
{
    auto* drafts = composerDraftsOfUsers().ifOwnedBy(owner);
    if (!drafts)
        return;
    // The draft is trimmed for the comparison because the sent text was. After sending "hi", a
    // draft "hi " goes, picture included, but "hi there" typed meanwhile stays.
    if (const auto found = drafts->find(key); found != drafts->end() && trimmed(found->second.text) == text)
        drafts->erase(found);
}

ImagePtr DiscussionComposer::draftPicture() const
{
    const auto found = composerDrafts().find(draftKey_);
    return found == composerDrafts().end() ? nullptr : found->second.picture;
}

void DiscussionComposer::keepDraftPicture(const ImagePtr& picture)
{
    if (auto* draft = draftOf(owner_, draftKey_))
        draft->picture = picture;
}

std::string DiscussionComposer::trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    // For "  hi " first is 2 and the last match is 3, so substr(2, 2) gives "hi". Line breaks are
    // not trimmed and count as text.
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

void DiscussionComposer::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    // Its own back button, as the older pages have it.
    setBackPageItem();
    view()->setBackgroundColor(Color::white(235.0 / 255));
    sendItem_ = ViewUtil::rightBarButtonItemWithTitle(kSendTitle, this, &DiscussionComposer::send, Rect(0, 0, 52, 30));
    navigationItem().setRightBarButtonItem(sendItem_);

    const double width = view()->bounds().width();
    // Behind everything: what a tap outside the text and the controls reaches.
    auto background = std::make_shared<Control>(view()->bounds());
    background->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    background->setAccessibilityIdentifier("composer-background");
    background->addTarget(this, &DiscussionComposer::backgroundTap, ControlEvent::TouchUpInside);
    view()->addSubview(background);
    // The frame behind the text: "input_window.png" stretched from its row 15.
    TVBackView_ = std::make_shared<ImageView>(Rect(10, 10, width - 20, 150));
    if (auto frame = Image::named(kInputWindow))
        TVBackView_->setImage(frame->stretchable(0, 15));
    TVBackView_->layer().cornerRadius = 5;
    TVBackView_->layer().borderWidth = 0.5;
    TVBackView_->layer().borderColor = Color::lightGray();
    TVBackView_->setClipsToBounds(true);
    view()->addSubview(TVBackView_);
    textView_ = makeTextView(Rect(12, 12, width - 24, 146));
    textView_->setFont(Font::systemFont(15));
    textView_->setBackgroundColor(Color::clear());
    textView_->setDelegate(sharedAs<DiscussionComposer>());
    view()->addSubview(textView_);
    textnum_ = std::make_shared<Label>(Rect(width - 90, 166, 80, 20));
    textnum_->setFont(Font::systemFont(13));
    textnum_->setTextColor(Color::gray());
    textnum_->setTextAlignment(TextAlignment::Right);
    textnum_->setBackgroundColor(Color::clear());
    view()->addSubview(textnum_);

    // textChanged() is called by hand so that the count shows the room a restored draft leaves. It
    // needs both textView_ and textnum_, hence its place after they are made.
    textView_->setText(draftFor(draftKey_));
    acceptedText_.clear();
    textChanged();
}

std::shared_ptr<TextView> DiscussionComposer::makeTextView(const Rect& frame)
{
    return std::make_shared<TextView>(frame);
}

void DiscussionComposer::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent);
    textView_->becomeFirstResponder();
}

void DiscussionComposer::backgroundTap()
{
    dismissKeyBoard();
}

void DiscussionComposer::dismissKeyBoard()
{
    view()->endEditing(true);
}

bool DiscussionComposer::shouldChangeTextInRange(TextView& field, Utf16Range range, const std::string& text)
{
    // A change within the limit goes in where the caret is; one past it keeps
    // what fits (an emoticon code from the board fits whole or not at all), and
    // the text and its caret stay as they were otherwise.
    auto fits = FieldLimit::fitted(field.text(), range, text, kTextLimit);
    // No value means the whole change fits and the field applies it itself.
    if (!fits)
        return true;
    const bool code = EmojiManager::sharedInstance().emojiTable().count(text) > 0;
    // insertText works at the selection, so the fitting part goes in only when the change is aimed
    // there. With a limit of 140 and 138 units present, pasting five plain characters inserts two.
    if (!code && !fits->empty() && field.selectedRange() == range)
        field.insertText(*fits);
    FieldLimit::say(kTooLong, *view());
    // False even when a part went in: that part is already in the field, and true would add the
    // whole change as well.
    return false;
}

void DiscussionComposer::textViewDidChange(TextView&)
{
    textChanged();
}

void DiscussionComposer::textChanged()
{
    std::string text = textView_->text();
    if (Utf16::length(text) > kTextLimit) {
        // An emoticon code appended whole (the emoji board) is refused whole; anything else is cut.
        const bool appended = text.size() > acceptedText_.size()
            && text.compare(0, acceptedText_.size(), acceptedText_) == 0
            && EmojiManager::sharedInstance().emojiTable().count(text.substr(acceptedText_.size())) > 0;
        text = appended ? acceptedText_ : Utf16::cut(text, kTextLimit);
        textView_->setText(text);
    }
    // Stored after the cut, so the next refusal falls back to a text within the limit.
    acceptedText_ = text;
    textnum_->setText(std::to_string(kTextLimit - Utf16::length(text)) + "字");
    if (auto* draft = draftOf(owner_, draftKey_))
        draft->text = text;
}

std::optional<std::string> DiscussionComposer::textToSend()
{
    view()->endEditing(true);
    std::string text = trimmed(textView_->text());
    if (text.empty()) {
        emptyTextRefused();
        return std::nullopt;
    }
    return text;
}

void DiscussionComposer::emptyTextRefused()
{
    AlertView::show("提示", kEmptyMessage, "确定");
}

std::optional<std::string> DiscussionComposer::startSending(const std::string& overlayText)
{
    // Checked before textToSend(), so a second tap neither closes the keyboard nor raises the
    // empty-text alert.
    if (isSending())
        return std::nullopt;
    auto text = textToSend();
    // A blank text leaves the sending state alone, and the user can tap again after typing.
    if (text)
        setSending(true, overlayText);
    return text;
}

void DiscussionComposer::sendFailed(const CallError& error)
{
    setSending(false);
    // A refusal carries its own text to show; other errors get one fixed notice.
    if (error.isRefused())
        AlertView::show("提示", error.desc, "确定");
    else
        OverlayHudHelper::showMsg("通讯失败", *view());
}

void DiscussionComposer::closeAfterSent(const std::string& message, double delay)
{
    // Takes down the progress overlay before the message is shown; the call below disables the
    // item again for the length of the delay.
    setSending(false);
    // Closing: the button stays off so nothing is sent twice.
    setSending(true);
    OverlayHudHelper::showMsg(message, *view());
    if (onSent)
        onSent();
    afterDelay(delay, [this, alive = lifeToken()] {
        // The screen may be gone before the delay ends, so the token is tested before `this` is
        // used.
        if (!alive.expired())
            onBack();
    });
}

void DiscussionComposer::setSending(bool sending, const std::string& overlayText)
{
    sendItem_->setEnabled(!sending);
    if (auto button = std::dynamic_pointer_cast<Button>(sendItem_->customView()))
        button->setEnabled(!sending);
    if (!sending) {
        ProgressHud::hideAllHUDsForView(*view(), true);
        return;
    }
    // With an empty text the item is disabled and no progress overlay appears.
    if (!overlayText.empty())
        ProgressHud::showHUDAddedTo(*view(), true)->setLabelText(overlayText);
}

void DiscussionComposer::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    // Paired with disappearing() in viewWillDisappear. The weak binding keeps a late banner tap
    // from reaching a destroyed screen.
    chatBanner_.appeared(bindWeak(this, &DiscussionComposer::ShowNotifitionPage));
}

void DiscussionComposer::viewWillDisappear(bool animated)
{
    chatBanner_.disappearing();
    HuoDongBaseVC::viewWillDisappear(animated);
}

void DiscussionComposer::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
