/*
 * Edits a short text under a length limit and publishes it. The limit is kept in two places:
 * shouldChangeTextInRange() judges a change before it lands, and textViewDidChange() cuts whatever
 * is over the limit afterwards. Both measure with countOf() and shorten with cut(), which step
 * through the text by publishUnitAt() and so agree on what one unit is. send() passes the text
 * through the request slot publish_ and closes the page only after a reply that accepts it. The
 * input bar switches between keyboard and emoji board and is moved by the keyboard notifications.
 */
#include "classspace/TalkPublishViewController.h"

#include "widgets/KeyboardMotion.h"
#include "clients/community/CommunityClient.h"
#include "widgets/EmojiManager.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Utf16.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

using namespace platform;

namespace {

// The length in bytes of the unit that starts at `at`: an emotion code, or one
// character (a code point).
size_t publishUnitAt(const std::string& text, size_t at, const std::map<std::string, std::string>& emoji, bool& code)
{
    // `at` has to lie inside the text, since text[at] is read below; the loops in countOf() and
    // cut() see to that. `code` tells the caller whether the unit counts as one whatever its
    // length.
    code = false;
    // This form needs no entry in the table: "(#12)" is closed at offset 4 and gives 4 + 1 = 5
    // bytes. Without a closing bracket the "(" is treated as an ordinary character.
    if (text.compare(at, 2, "(#") == 0) {
        const size_t close = text.find(')', at + 2);
        if (close != std::string::npos) {
            code = true;
            return close + 1 - at;
        }
    }
    // Square brackets are common in normal text, so this form counts as a code only if the table
    // has it. An unknown "[x]" is three characters.
    if (text[at] == '[') {
        const size_t close = text.find(']', at + 1);
        if (close != std::string::npos && emoji.count(text.substr(at, close + 1 - at))) {
            code = true;
            return close + 1 - at;
        }
    }
    // In UTF-8 the first byte tells the length of the character: "字" starts with 0xE5, which is
    // below 0xF0, so it takes 3 bytes. The minimum keeps a character broken off at the end inside
    // the text, and the result is at least 1, so the callers' loops move on.
    const unsigned char lead = static_cast<unsigned char>(text[at]);
    size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return std::min(length, text.size() - at);
}

} // namespace

TalkPublishViewController::TalkPublishViewController() = default;
TalkPublishViewController::~TalkPublishViewController() = default;

size_t TalkPublishViewController::countOf(const std::string& text, const std::map<std::string, std::string>& emoji)
{
    size_t count = 0;
    for (size_t at = 0; at < text.size();) {
        bool code = false;
        const size_t length = publishUnitAt(text, at, emoji, code);
        // A character outside the basic plane is two UTF-16 units. "字(#1)😀" therefore counts 1 + 1
        // + 2 = 4.
        count += code ? 1 : Utf16::length(std::string_view(text).substr(at, length));
        at += length;
    }
    return count;
}

std::string TalkPublishViewController::cut(
    const std::string& text, const std::map<std::string, std::string>& emoji, size_t limit)
{
    size_t count = 0;
    size_t at = 0;
    while (at < text.size()) {
        bool code = false;
        const size_t length = publishUnitAt(text, at, emoji, code);
        const size_t units = code ? 1 : Utf16::length(std::string_view(text).substr(at, length));
        // Stops at the first unit that does not fit, without looking for a smaller one after it.
        // With 139 counted and a limit of 140, a two-unit character would make 141, so the result
        // ends at 139. `at` only moves by whole units, which keeps the cut off the inside of a
        // character or code.
        if (count + units > limit)
            break;
        count += units;
        at += length;
    }
    return text.substr(0, at);
}

void TalkPublishViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white());
    const Rect bounds = view()->bounds();

    auto ok = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    ok->setImage(Image::named("title_btn_ok"));
    ok->setAccessibilityIdentifier("publish");
    ok->addTarget(this, &TalkPublishViewController::send, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(ok));

    label_ = std::make_shared<Label>(Rect(140, 5, 180, 25));
    label_->setTextColor(Color::gray());
    label_->setBackgroundColor(Color::clear());
    label_->setFont(Font("HelveticaNeue", 16));
    label_->setText("您还可以输入140个字");
    view()->addSubview(label_);

    // The field ends 50 above the bottom, which leaves 10 between it and the bar of 40. At a
    // height of 480 it runs from 30 to 430 and the bar starts at 440.
    textView_ = std::make_shared<RichTextView>(Rect(5, 30, 310, bounds.height() - 80));
    textView_->setDelegate(self_.as<RichTextViewDelegate>(this));
    textView_->setFont(Font("HelveticaNeue", 16));
    textView_->setBackgroundColor(Color::white());
    textView_->layer().cornerRadius = 6;
    textView_->layer().borderWidth = 1;
    textView_->layer().borderColor = Color::gray();
    textView_->setBounces(false);
    textView_->setAutoresizingMask(Autoresizing::FlexibleHeight);
    textView_->setEmojiMapping(EmojiManager::sharedInstance().emojiTable());
    view()->addSubview(textView_);

    inputView_ = std::make_shared<EmojiMessageInputView>(Rect(0, bounds.height() - 40, bounds.width(), 40));
    inputView_->setAutoresizingMask(Autoresizing::FlexibleTopMargin | Autoresizing::FlexibleWidth);
    inputView_->delegate = self_.as<EmojiMessageInputViewDelegate>(this);
    view()->addSubview(inputView_);
    // The board is not added to the page. It is held here until emojiMessageInputViewChangeType()
    // makes it the text view's input view.
    faceBoard_ = std::make_shared<FaceBoard>();
    faceBoard_->delegate = self_.as<FaceBoardDelegate>(this);
    faceBoard_->inputRichTextView = textView_;

    // Both handlers move inputView_, so they are registered once it exists.
    observe(Keyboard::kWillShowNotification, &TalkPublishViewController::keyboardShow);
    observe(Keyboard::kWillHideNotification, &TalkPublishViewController::keyboardHide);
}

bool TalkPublishViewController::shouldChangeTextInRange(
    TextView& box, Utf16Range range, const std::string& replacement)
{
    // Deletions pass unmeasured, so a full text can be shortened.
    if (replacement.empty())
        return true;
    const auto& emoji = EmojiManager::sharedInstance().emojiTable();
    const std::string& text = box.text();
    // The range counts UTF-16 units while the string holds UTF-8 bytes, so the helpers have to do
    // the split: in "字a", location 1 is byte 3.
    const std::string before = Utf16::substringTo(text, range.location);
    const std::string after = Utf16::substringFrom(text, range.location + range.length);
    // The whole result is measured instead of adding up the parts, because parts can join into a
    // code: "(#1" counts 3, but with ")" typed after it the text counts 1.
    if (countOf(before + replacement + after, emoji) <= kLimit)
        return true;
    // Past the limit, what fits of the change goes in where the caret is (a
    // code from the board fits whole or not at all, a character is never
    // split): a key in the middle of a full text leaves its end, and the
    // caret, alone.
    const size_t kept = countOf(before + after, emoji);
    // Guards the unsigned subtraction, which would wrap to a huge number if the kept text were
    // already over the limit. With 138 kept and five letters pasted, the room is 2 and the first
    // two go in.
    const size_t room = kept < kLimit ? kLimit - kept : 0;
    const std::string fits = emoji.count(replacement) ? std::string() : cut(replacement, emoji, room);
    // insertText() works at the selection, so the part is inserted only if the selection is the
    // very range being changed. Otherwise the change is dropped and only the message shows.
    if (!fits.empty() && box.selectedRange() == range)
        box.insertText(fits);
    OverlayHudHelper::showMsg(kTooLong, *view());
    // Whatever fits is already in the text; returning true would add the full replacement on top.
    return false;
}

void TalkPublishViewController::textViewDidChange(TextView&)
{
    const auto& emoji = EmojiManager::sharedInstance().emojiTable();
    std::string text = textView_->text();
    size_t count = countOf(text, emoji);
    // Applies to any text over the limit, whichever way it came in, and cuts from the end.
    if (count > kLimit) {
        text = cut(text, emoji, kLimit);
        textView_->setText(text);
        // Counted again, since cut() can stop short of the limit: a two-unit character that did
        // not fit leaves 139, and the label then shows 1. From here the count is at most kLimit,
        // so the subtraction below cannot wrap.
        count = countOf(text, emoji);
        OverlayHudHelper::showMsg(kTooLong, *view());
    }
    label_->setText("您还可以输入" + std::to_string(kLimit - count) + "字");
}

// The keyboard goes first, even if the call then ends because a request is running or the text is
// empty. Only a text of no length is stopped here; one made of spaces is sent and left to the
// server's answer.
void TalkPublishViewController::send()
{
    textView_->resignFirstResponder();
    if (publish_.isBusy())
        return;
    const std::string text = textView_->text();
    if (text.empty()) {
        OverlayHudHelper::showMsg("内容不能为空", *view());
        return;
    }
    publish_.start([&](auto done) { return CommunityClient::sharedClient().addMood(text, class_id_, done); },
        [this](ServiceResult<Json> reply) {
            if (!reply) {
                // The text stays for another try.
                OverlayHudHelper::showMsg("发布失败,请检查网络", *view());
                return;
            }
            // A refusal (blank, too long, not the person's class) keeps the screen and its text.
            if (const auto refused = CommunityClient::refusal(reply.value(), "发布失败")) {
                OverlayHudHelper::showMsg(*refused, *view());
                return;
            }
            OverlayHudHelper::showMsg("发布成功", *view());
            // Once the message has gone: the opener's action, then back to it.
            afterDelay(kMessageSeconds, [this] {
                // The block is optional, and calling an empty std::function would throw. It runs
                // ahead of onBack(), while the page is still open.
                if (uploadBlock_)
                    uploadBlock_();
                onBack();
            });
        });
}

// The field gives up the focus and takes it back around the change, so that the input comes up
// anew with the chosen view. Any type other than kInputFaces passes nullptr, which stands for the
// normal keyboard.
void TalkPublishViewController::emojiMessageInputViewChangeType(EmojiMessageInputView&, uint64_t inputType)
{
    textView_->resignFirstResponder();
    inputView_->inputType = inputType;
    textView_->setInputView(inputType == EmojiMessageInputView::kInputFaces ? faceBoard_ : nullptr);
    textView_->becomeFirstResponder();
}

// The text handed over by the bar is ignored, because what is being written lives in textView_ and
// send() reads it there.
void TalkPublishViewController::emojiMessageInputViewSend(EmojiMessageInputView&, const std::optional<std::string>&)
{
    send();
}

// The code goes in as text, the form in which countOf() and send() meet it again.
void TalkPublishViewController::didSelectedEmonji(FaceBoard&, const std::string& code)
{
    textView_->insertText(code);
}

void TalkPublishViewController::faceBoardDidTapBackSpace(FaceBoard&)
{
    textView_->deleteBackward();
}

// The end frame is taken in this view's coordinates, so the bar can be set directly on top of it:
// a keyboard starting at 264 puts a bar of 40 at 224. The animation uses the keyboard's own
// duration to move along with it, and holds the bar itself rather than the controller.
void TalkPublishViewController::keyboardShow(const Notification& notification)
{
    const Rect keyboard = KeyboardMotion::endFrame(notification, *view());
    View::animate(KeyboardMotion::duration(notification), [bar = inputView_, top = keyboard.y()] {
        Rect frame = bar->frame();
        frame.origin.y = top - frame.height();
        bar->setFrame(frame);
    });
}

// Returns the bar to the bottom edge, where viewDidLoad() put it. The width comes from the current
// bounds, and the height is the bar's own, so a bar of another height would still end at the edge.
void TalkPublishViewController::keyboardHide(const Notification& notification)
{
    const Rect bounds = view()->bounds();
    View::animate(KeyboardMotion::duration(notification), [bar = inputView_, bounds] {
        bar->setFrame(Rect(0, bounds.height() - bar->frame().height(), bounds.width(), bar->frame().height()));
    });
}

} // namespace hs
