/*
 * Writes and sends a message, either new, as a reply or as a forward. The mode and the copied
 * message are fixed at construction, and viewDidLoad builds the controls and fills them from that
 * message. Recipients live in two places, the names in label1_ and the ids in recivID_, and both
 * come from the replied message or from the contact picker. Sending runs from sendMsg, which
 * checks the input and asks, to confirmed, which addresses and sends the message, and then to
 * leave. Lengths are counted in UTF-16 units against kMaxLength throughout.
 */
#include "familyschool/NewSmsViewController.h"

#include "core/ClazzInfo.h"
#include "core/LoginerUtil.h"
#include "core/PubllicMaskViewHelper.h"
#include "core/ResultMsg.h"
#include "core/ViewUtil.h"
#include "clients/familyschool/ContactSelection.h"
#include "familyschool/ContactViewController.h"
#include "clients/familyschool/MessageScreenParams.h"
#include "clients/familyschool/SMSClinet.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Utf16.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMeasure.h"
#include "widgets/FieldLimit.h"

#include <algorithm>

namespace hs {

using namespace platform;

namespace {

constexpr double kComposeLineWidth = 265;
const Color kComposeHint(0.6, 0.6, 0.6);

// Used to tell blank input from real text; the body itself is sent untrimmed. Text made only of
// spaces, tabs and line breaks gives an empty string.
std::string composeTrimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

std::string composeCounter(long remaining)
{
    return "还可以输入" + std::to_string(remaining) + "字";
}

} // namespace

std::shared_ptr<NewSmsViewController> NewSmsViewController::compose()
{
    return std::make_shared<NewSmsViewController>(Mode::New, std::nullopt);
}

std::shared_ptr<NewSmsViewController> NewSmsViewController::reply(const SMSMsg& msg)
{
    return std::make_shared<NewSmsViewController>(Mode::Reply, msg);
}

std::shared_ptr<NewSmsViewController> NewSmsViewController::forward(const SMSMsg& msg)
{
    return std::make_shared<NewSmsViewController>(Mode::Forward, msg);
}

NewSmsViewController::NewSmsViewController(Mode mode, std::optional<SMSMsg> msg)
    : mode_(mode), msg_(std::move(msg))
{
    // A new message carries no source message, so from here on a set msg_ means a reply or a
    // forward.
    if (mode_ == Mode::New)
        msg_.reset();
    if (mode_ == Mode::Forward && msg_)
        descText_ = msg_->content;
}

NewSmsViewController::~NewSmsViewController() = default;

// Works out the type a message is sent under and the id it answers, from its arguments alone, with
// "0" standing for no answered message. For a parent ("3"), a reply to "41" in category "6" gives
// {"6", "41"}, while the same reply in category "2" gives {"8", "0"} and goes out as a new letter.
// For a teacher ("1"), categories "1" and "7" pass through unchanged. Other user types reply under
// "2" and otherwise send under the category itself.
NewSmsViewController::Addressing NewSmsViewController::addressing(const std::string& userType,
    const std::string& category, const std::string& sendType, bool isReply, const std::string& repliedMsgId)
{
    const std::string replyId = isReply ? repliedMsgId : "0";
    if (userType == "1") {
        if (category == "1" || category == "7")
            return {category, replyId};
        // The letters between parents and teachers, listed as "2" or "8" by the
        // box menu's inbox, outbox and new message, go out as the parents'
        // replies box sends them: a teacher's letter is never filed as homework
        // or under whatever "sendType" an earlier screen left.
        if (category == "2" || category == "8")
            return {kTeacherLetterType, replyId};
        // For the categories left over, a teacher's message takes the stored send type, so that
        // value must be right before the screen is opened.
        return {sendType, replyId};
    }
    if (userType == "3") {
        if (isReply && category != "2")
            return {"6", repliedMsgId};
        return {"8", "0"};
    }
    if (isReply)
        return {"2", repliedMsgId};
    return {category, "0"};
}

void NewSmsViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    smstype_ = MessageScreenParams::smstype();
    commandType_ = MessageScreenParams::commandType();

    auto send = ViewUtil::rightBarButtonItemWithTitle2(
        kSendTitle, this, &NewSmsViewController::sendMsg, Rect(-5, 2, 52, 30), 0);
    // The button sits inside the bar item's custom view and is found by tag. send_btn_ stays null
    // if it is not there, which is why its later uses test it first.
    if (const auto& custom = send->customView())
        if (View* button = custom->viewWithTag(ViewUtil::kTitle2Tag))
            send_btn_ = std::dynamic_pointer_cast<Button>(button->sharedView());
    navigationItem().setRightBarButtonItem(send);
    view()->setBackgroundColor(Color::white(0.93));
    // A title given by the opener wins; otherwise one is derived from the category and the box.
    if (title().empty())
        setTitle(LoginerUtil::getTitleName(smstype_, commandType_));

    // The recipient area: the recipient line in its scroll view and the contact button.
    view1_ = std::make_shared<View>(Rect(0, 10, 320, 50));
    view1_->setBackgroundColor(Color::white());
    scrollview1_ = std::make_shared<ScrollView>(Rect(10, 2, kComposeLineWidth, 46));
    scrollview1_->setContentSize(Size{kComposeLineWidth, 46});
    label1_ = std::make_shared<Label>(Rect(0, 12, kComposeLineWidth, 23));
    label1_->setFont(Font::systemFont(15));
    label1_->setNumberOfLines(0);
    label1_->setBackgroundColor(Color::clear());
    scrollview1_->addSubview(label1_);
    view1_->addSubview(scrollview1_);
    userBtn_ = std::make_shared<Button>(Rect(280, 10, 30, 30));
    userBtn_->setImage(Image::named("addmore_dt.png"));
    userBtn_->setAccessibilityIdentifier("contacts");
    userBtn_->addTarget(this, &NewSmsViewController::getUserList, ControlEvent::TouchUpInside);
    view1_->addSubview(userBtn_);
    view()->addSubview(view1_);

    descTextView_ = std::make_shared<TextView>(Rect(0, 70, 320, 160));
    descTextView_->setFont(Font::systemFont(15));
    descTextView_->setBackgroundColor(Color::white());
    descTextView_->setDelegate(self_.as<TextViewDelegate>(this));
    view()->addSubview(descTextView_);
    label2_ = std::make_shared<Label>(Rect(8, 78, 300, 20));
    // Category "3" is worded as an announcement, the others as a short message. The label serves
    // as the hint inside the empty text view, and updateCounter hides it once there is text.
    label2_->setText(smstype_ == "3" ? "请编辑公告内容..." : "请输入短信内容...");
    label2_->setFont(Font::systemFont(15));
    label2_->setTextColor(kComposeHint);
    label2_->setBackgroundColor(Color::clear());
    label2_->setUserInteractionEnabled(false);
    view()->addSubview(label2_);
    textnum_ = std::make_shared<Label>(Rect(10, 235, 300, 20));
    textnum_->setFont(Font::systemFont(14));
    textnum_->setTextColor(kComposeHint);
    textnum_->setTextAlignment(TextAlignment::Right);
    textnum_->setBackgroundColor(Color::clear());
    view()->addSubview(textnum_);

    // The signature check box stays hidden, so messages go unsigned.
    isNeedSignBtn_ = std::make_shared<Button>(Rect(140, 250, 20, 20));
    isNeedSignBtn_->setBackgroundImage(Image::named("login_checkbox_unchecked.png"));
    isNeedSignBtn_->setBackgroundImage(Image::named("login_checkbox_checked.png"), ControlState::Selected);
    isNeedSignBtn_->addTarget(this, &NewSmsViewController::isNeedSignBtnClidked, ControlEvent::TouchUpInside);
    isNeedSignBtn_->setHidden(true);
    view()->addSubview(isNeedSignBtn_);
    auto signCaption = std::make_shared<Label>(Rect(0, 270, 320, 20));
    signCaption->setText("是否签名");
    signCaption->setFont(Font::systemFont(16));
    signCaption->setTextAlignment(TextAlignment::Center);
    signCaption->setHidden(true);
    view()->addSubview(signCaption);

    auto tap = std::make_shared<TapGestureRecognizer>();
    // Lets a tap that closes the keyboard still reach the control under it, such as the contact
    // button.
    tap->setCancelsTouchesInView(false);
    // The action holds the root view weakly, because the view is given the recognizer and a strong
    // reference back could keep both alive.
    std::weak_ptr<View> root = view();
    tap->addAction([root](GestureRecognizer&) {
        if (auto v = root.lock())
            v->endEditing(true);
    });
    view()->addTouchInterceptor(tap);

    // descText_ holds the forwarded content when there is any. The counter is updated by hand
    // afterwards so that it and the hint match the starting text, and this needs textnum_ and
    // label2_ to exist already.
    descTextView_->setText(descText_);
    updateCounter();

    // A reply goes to the sender of the original, so name and id are filled in and the contact
    // button is hidden to keep that recipient fixed.
    if (mode_ == Mode::Reply && msg_) {
        setRecipients(msg_->sendername);
        recivID_ = msg_->senderid;
        userBtn_->setHidden(true);
    } else if (msg_) {
        // Reached only for a forward. The recipient line stays empty, so sendMsg refuses until the
        // picker has supplied recipients, and onContacts then replaces this id.
        recivID_ = msg_->senderid;
    }
}

void NewSmsViewController::isNeedSignBtnClidked()
{
    isNeedSignBtn_->setSelected(!isNeedSignBtn_->isSelected());
}

void NewSmsViewController::getUserList()
{
    auto picker = std::make_shared<ContactViewController>();
    // Only the choice made in this picker reaches this screen.
    observe(ContactViewController::kShowContactNotification, &NewSmsViewController::onContacts, picker.get());
    if (NavigationController* nav = navigationController())
        nav->pushViewController(picker, true);
}

void NewSmsViewController::onContacts(const Notification& notification)
{
    const auto* selection = std::any_cast<ContactSelection>(&notification.object);
    if (!selection)
        return;
    // The ids replace the earlier choice instead of adding to it. An empty choice also clears
    // pickedRecipients_, so sendMsg falls back to checking the names.
    recivID_ = selection->memberIds;
    pickedRecipients_ = !composeTrimmed(selection->memberIds).empty();
    setRecipients(selection->names);
}

void NewSmsViewController::setRecipients(const std::string& names)
{
    label1_->setText(kRecipientPrefix + names);
    // The label is at least 23 and at most 1000 high. Names measuring 60 make both the label and
    // the scroll content 60 high, while the visible area stays at 46 and scrolls.
    const double height = std::max(
        23.0, TextMeasure::measure(label1_->text(), Font::systemFont(15), kComposeLineWidth).height);
    Rect frame = label1_->frame();
    frame.size.height = std::min(height, 1000.0);
    label1_->setFrame(frame);
    if (frame.size.height > scrollview1_->contentSize().height)
        scrollview1_->setContentSize(Size{scrollview1_->frame().width(), frame.size.height});
}

bool NewSmsViewController::shouldChangeTextInRange(TextView& field, Utf16Range range, const std::string& text)
{
    // A change past the limit keeps what fits, where the caret is (never the
    // text's own end), and says why once.
    auto fits = FieldLimit::fitted(field.text(), range, text, static_cast<std::size_t>(kMaxLength));
    if (!fits)
        return true;
    // insertText works at the selection, so the part that fits is inserted only when the selection
    // is the range being changed. Returning false below then keeps the text view from applying the
    // full change as well.
    if (!fits->empty() && field.selectedRange() == range)
        field.insertText(*fits);
    toast(kTooLong);
    return false;
}

void NewSmsViewController::textViewDidChange(TextView& textView)
{
    // A second guard for text that got past the check before the change: anything over the limit
    // is cut off at the end.
    if (Utf16::length(textView.text()) > static_cast<std::size_t>(kMaxLength))
        textView.setText(Utf16::cut(textView.text(), kMaxLength));
    updateCounter();
}

void NewSmsViewController::updateCounter()
{
    const std::string body = descTextView_->text();
    // Shows what is left, so the number falls as the text grows: 20 units typed shows kMaxLength
    // minus 20. An emoji outside the basic plane takes two units.
    textnum_->setText(composeCounter(kMaxLength - static_cast<long>(Utf16::length(body))));
    label2_->setHidden(!body.empty());
}

void NewSmsViewController::toast(const std::string& text)
{
    PubllicMaskViewHelper::showTipViewWith(text, *view(), 1);
}

std::string NewSmsViewController::signatureName() const
{
    // User type "1" is shown with the login name, others with the name of the first child in the
    // list. The result is empty when there is no such name. It appears in the confirmation
    // question and is not passed to the send call.
    if (UserDefaults::standard().stringForKey("type") == "1")
        return LoginerUtil::nameOfCurrentLoginer().value_or("");
    const auto children = LoginerUtil::getChildrensClassesList();
    return children.empty() ? std::string() : children.front().m_strChildrenName;
}

void NewSmsViewController::sendMsg()
{
    const std::string body = descTextView_->text();
    // Checked here as well because the body may have been filled from a forwarded message and not
    // typed.
    if (Utf16::length(body) > static_cast<std::size_t>(kMaxLength)) {
        toast("字数超过限制，请确认！");
        return;
    }
    view()->endEditing(true);
    std::string recipients = label1_->text();
    // The prefix is removed before the blank test, since a line holding only the prefix would
    // otherwise count as a recipient. The test for position 0 leaves a line without the prefix as
    // it is.
    if (recipients.rfind(kRecipientPrefix, 0) == 0)
        recipients = recipients.substr(std::string(kRecipientPrefix).size());
    // Recipients chosen in the picker count by their ids: a member may come without a name.
    if (composeTrimmed(recipients).empty() && !pickedRecipients_) {
        toast("发送人不能为空，请选择！");
        return;
    }
    if (composeTrimmed(body).empty()) {
        toast("内容不能为空，请填写！");
        return;
    }
    std::weak_ptr<NewSmsViewController> weak = sharedAs<NewSmsViewController>();
    // Button 0 is cancel and goes no further. The screen is captured weakly because it may be gone
    // by the time the question is answered.
    AlertView::show("温馨提示", "你确定要发送如下信息：\n" + body + "    \n " + signatureName(), "取消",
        {"确定"}, [weak](AlertView&, int index) {
            if (index == 0)
                return;
            if (auto screen = weak.lock())
                screen->confirmed();
        });
}

void NewSmsViewController::confirmed()
{
    // Stops a second confirmation from sending again while a request is still running.
    if (send_.isBusy())
        return;
    auto& defaults = UserDefaults::standard();
    // Whether this is a reply comes from mode_, fixed when the screen was made, and not from the
    // stored flag, which is reset just below. The category is read again here instead of using
    // smstype_.
    const Addressing to = addressing(defaults.stringForKey("type"), MessageScreenParams::smstype(),
        MessageScreenParams::sendType(), mode_ == Mode::Reply, msg_ ? msg_->msg_id : std::string());
    // The flag has been used: a later screen must not take it as a reply.
    defaults.setString(MessageScreenParams::kReply, "0");
    const std::string sendTime = DateFormat::format(WallClock::now(), "yyyy-MM-dd HH:mm:ss");
    std::string recipients = recivID_;
    // The id list may end in a comma: "12,15," is sent as "12,15". Only one trailing comma is
    // removed.
    if (!recipients.empty() && recipients.back() == ',')
        recipients.pop_back();
    const std::string sender = defaults.stringForKey("id");
    const std::string body = descTextView_->text();
    const bool sign = isNeedSignBtn_->isSelected();

    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText("正在发送...");
    if (send_btn_)
        send_btn_->setEnabled(false);
    send_.start(
        [&](auto done) {
            return SMSClinet::sharedClient().sendMsg(
                to.msgType, sender, "0", recipients, "", to.msgId, sendTime, body, sign, done);
        },
        [this](ServiceResult<ResultMsg> result) {
            // The progress display is removed first, on every outcome. Both failure paths enable
            // the button again so that the user can retry with the text still in place.
            ProgressHud::hideHUDForView(*view(), true);
            if (!result.ok()) {
                toast("通讯失败");
                if (send_btn_)
                    send_btn_->setEnabled(true);
                return;
            }
            // The result is turned into text before the comparison, and only "1" counts as sent.
            // Other values show the server's reason, if it gave one.
            if (describe(result.value().result) != "1") {
                // A refusal without a reason still says the message did not go.
                toast(result.value().desc.empty() ? "发送失败" : result.value().desc);
                if (send_btn_)
                    send_btn_->setEnabled(true);
                return;
            }
            toast("发送成功");
            // The delegate is told while this screen is still up, before the delayed leave. The
            // send button stays disabled after a success, so the message cannot be sent twice
            // during that second.
            if (auto delegate = delegate_.lock())
                delegate->NewSmsViewControllerDidSend(*this);
            std::weak_ptr<NewSmsViewController> weak = sharedAs<NewSmsViewController>();
            // The delay leaves the success tip readable. The user may go back by hand in the
            // meantime, hence the weak reference.
            afterDelay(1, [weak] {
                if (auto screen = weak.lock())
                    screen->leave();
            });
        });
}

void NewSmsViewController::leave()
{
    NavigationController* nav = navigationController();
    // When this screen is the only one in a presented navigation stack there is nothing to pop to,
    // so the whole stack is dismissed. In other cases onBack handles the return.
    if (nav && nav->viewControllers().size() == 1 && nav->viewControllers().front().get() == this
        && nav->presentingViewController()) {
        nav->dismissViewController(true);
        return;
    }
    onBack();
}

void NewSmsViewController::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &NewSmsViewController::ShowNotifitionPage));
}

void NewSmsViewController::viewWillDisappear(bool animated)
{
    // Pairs with appeared in viewDidAppear, so that banner taps are answered by this screen only
    // while it is showing.
    chatBanner_.disappearing();
    HuoDongBaseVC::viewWillDisappear(animated);
}

void NewSmsViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
