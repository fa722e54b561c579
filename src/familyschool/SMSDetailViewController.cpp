/*
 * Shows one message and runs the actions on it. The constructor copies box, category and send type
 * from MessageScreenParams; box and category decide which buttons appear, and the box also decides
 * whose name is shown and whether the favourite action adds or removes. The message may arrive
 * before or after the view loads, through showData or the notification, and showMessage fills the
 * labels once both are there. Reply and forward open a compose screen and post the message, while
 * favourite and report go through request slots whose replies end in an alert or a toast.
 */
#include "familyschool/SMSDetailViewController.h"

#include "core/ClazzInfo.h"
#include "core/LoginerUtil.h"
#include "clients/familyschool/MessageScreenParams.h"
#include "familyschool/MessageScreens.h"
#include "clients/familyschool/SMSClinet.h"
#include "clients/familyschool/SMSMsg.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TextView.h"

namespace hs {

using namespace platform;

namespace {

// Keeps a label in the report text from standing without a value: an empty id comes out as
// "msgId:(null)".
std::string detailShownOrNull(const std::string& value)
{
    return value.empty() ? "(null)" : value;
}

// The frame is only a starting value: layOutButtons sets position and width for the buttons that
// are shown. Clipping makes the background follow the rounded corners.
std::shared_ptr<Button> detailActionButton(const std::string& title, const Color& colour)
{
    auto button = std::make_shared<Button>(Rect(0, 0, 70, 36), ButtonType::Custom);
    button->setTitle(title);
    button->setTitleColor(Color::white());
    button->setBackgroundColor(colour);
    button->layer().cornerRadius = 5;
    button->setClipsToBounds(true);
    return button;
}

} // namespace

// MessageScreenParams must be filled in before the screen is made. Later changes to it do not
// reach this screen, which works on its own copies.
SMSDetailViewController::SMSDetailViewController()
    : smstype_(MessageScreenParams::smstype()),
      sendType_(MessageScreenParams::sendType()),
      commandType_(MessageScreenParams::commandType())
{
    // Openers post the message right after making the screen.
    detailObservation_ = NotificationCenter::defaultCenter().addObserver(
        kDetailNotification, bindWeak(this, &SMSDetailViewController::onDetailNotification));
    chatBanner_.appeared(bindWeak(this, &SMSDetailViewController::ShowNotifitionPage));
}

SMSDetailViewController::~SMSDetailViewController() = default;

void SMSDetailViewController::onDetailNotification(const Notification& notification)
{
    // The pointer form of any_cast gives null for an object of another type, so such a
    // notification is ignored instead of throwing.
    if (const auto* sms = std::any_cast<std::shared_ptr<SMSMsg>>(&notification.object))
        showData(*sms);
}

void SMSDetailViewController::showData(std::shared_ptr<SMSMsg> sms)
{
    sms_ = std::move(sms);
    // Before the view is loaded the message is only kept; viewDidLoad ends with showMessage and
    // picks it up.
    if (isViewLoaded())
        showMessage();
}

void SMSDetailViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    View& root = *view();
    root.setBackgroundColor(Color::white());
    const double width = root.bounds().width();
    const double height = root.bounds().height();

    // applyButtonRules does not touch this button. It stays available in the outbox, where the
    // favourite button at the bottom is hidden, which is why fav() has a branch for outbox
    // messages.
    navFav_ = std::make_shared<Button>(Rect(0, 0, 25, 25), ButtonType::Custom);
    navFav_->setImage(
        Image::named(commandType_ == MessageScreenParams::kFavBox ? kFavButtonImage : kUnfavButtonImage));
    navFav_->setAccessibilityIdentifier("navigationFav");
    navFav_->addTarget(this, &SMSDetailViewController::fav, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(navFav_));

    sendTitile_ = std::make_shared<Label>(Rect(12, 12, 58, 22));
    sendTitile_->setFont(Font::systemFont(15));
    sendTitile_->setTextColor(Color::gray());
    sendUser_ = std::make_shared<Label>(Rect(70, 12, width - 82, 22));
    sendUser_->setFont(Font::boldSystemFont(15));
    sendUser_->setTextColor(Color::rgb255(51, 51, 51));
    sendTime_ = std::make_shared<Label>(Rect(12, 38, width - 24, 18));
    sendTime_->setFont(Font::systemFont(12));
    sendTime_->setTextColor(Color::gray());
    auto rule = std::make_shared<View>(Rect(12, 64, width - 24, 1));
    rule->setBackgroundColor(Color::rgb255(225, 227, 232));
    // The text stops 64 points above the bottom edge to leave room for the buttons. With a height
    // of 600 it runs from 70 to 536, and the buttons take 550 to 586.
    smsContent_ = std::make_shared<TextView>(Rect(7, 70, width - 14, height - 70 - 64));
    smsContent_->setEditable(false);
    smsContent_->setFont(Font::systemFont(16));
    smsContent_->setTextColor(Color::rgb255(51, 51, 51));
    for (const View::Ptr& part :
        std::initializer_list<View::Ptr>{sendTitile_, sendUser_, sendTime_, rule, smsContent_})
        root.addSubview(part);

    const Color teal = Color::rgb255(0, 196, 184);
    reply_ = detailActionButton(kReplyTitle, teal);
    reply_->addTarget(this, &SMSDetailViewController::reply, ControlEvent::TouchUpInside);
    forward_ = detailActionButton(kForwardTitle, teal);
    forward_->addTarget(this, &SMSDetailViewController::forward, ControlEvent::TouchUpInside);
    fav_ = detailActionButton(kFavTitle, Color::rgb255(242, 168, 29));
    fav_->addTarget(this, &SMSDetailViewController::fav, ControlEvent::TouchUpInside);
    report_ = detailActionButton(kReportTitle, Color::rgb255(150, 155, 165));
    report_->addTarget(this, &SMSDetailViewController::reportBtnClicked, ControlEvent::TouchUpInside);
    for (const auto& button : {reply_, forward_, fav_, report_}) {
        // A flexible top margin keeps the row at the bottom edge when the view's height changes.
        // Widths are worked out once, on load.
        button->setAutoresizingMask(Autoresizing::FlexibleTopMargin);
        root.addSubview(button);
    }
    // The order matters: the rules need all four buttons, and the layout needs to know which of
    // them the rules have hidden.
    applyButtonRules();
    layOutButtons();
    showMessage();
}

// Decides visibility from box and category alone. For category "7" in the favourites box, the
// favourites rule hides reply and turns favourite into remove, then the "7" rule hides forward,
// leaving remove and report. Category "1" in the outbox leaves forward and report. Report is not
// hidden by any rule, and layOutButtons relies on that.
void SMSDetailViewController::applyButtonRules()
{
    using Params = MessageScreenParams;
    const bool sendBox = commandType_ == Params::kSendBox;
    const bool favBox = commandType_ == Params::kFavBox;
    const bool receiveBox = commandType_ == Params::kReceiveBox;
    // Each rule overrides the ones before it.
    if (sendBox) {
        forward_->setHidden(false);
        fav_->setHidden(true);
    }
    if (favBox) {
        fav_->setTitle(kUnfavTitle);
        fav_->setImage(Image::named(kUnfavImage));
        reply_->setHidden(true);
    }
    // Category "7" cannot be forwarded outside the outbox. Favourite survives only in the
    // favourites box, where it means remove, and in the receive box.
    if (smstype_ == "7" && !sendBox) {
        forward_->setHidden(true);
        if (!favBox && !receiveBox)
            fav_->setHidden(true);
    }
    if (smstype_ == "2" && favBox) {
        reply_->setHidden(true);
        forward_->setHidden(false);
    }
    if (receiveBox) {
        reply_->setHidden(false);
        if (smstype_ == "2")
            forward_->setHidden(true);
    }
    if (smstype_ == "1" && sendBox) {
        reply_->setHidden(true);
        forward_->setHidden(false);
    }
}

// Shares the width equally among the shown buttons, with a gap of 10 before, between and after
// them. With a width of 320 and two buttons, each gets (320 - 30) / 2 = 145 and they start at 10
// and 165; four buttons get 67.5 each. The division needs at least one shown button, and report is
// always one.
void SMSDetailViewController::layOutButtons()
{
    std::vector<Button*> shown;
    for (const auto& button : {reply_, forward_, fav_, report_})
        if (!button->isHidden())
            shown.push_back(button.get());
    const Rect bounds = view()->bounds();
    const double gap = 10;
    const double width
        = (bounds.width() - gap * static_cast<double>(shown.size() + 1)) / static_cast<double>(shown.size());
    double x = gap;
    for (Button* button : shown) {
        button->setFrame(Rect(x, bounds.height() - 50, width, 36));
        x += width + gap;
    }
}

void SMSDetailViewController::showMessage()
{
    // The caption label exists only after viewDidLoad has built it, so this also covers a call
    // made too early. Without a message the labels keep what they had.
    if (!sms_ || !sendTitile_)
        return;
    if (commandType_ == MessageScreenParams::kSendBox) {
        sendTitile_->setText(kReceiverCaption);
        sendUser_->setText(sms_->receiver);
    } else {
        sendTitile_->setText(kSenderCaption);
        sendUser_->setText(sms_->sendername);
    }
    sendTime_->setText(sms_->timestamp);
    smsContent_->setText(sms_->content);
}

void SMSDetailViewController::viewWillDisappear(bool animated)
{
    HuoDongBaseVC::viewWillDisappear(animated);
    // The observation is not set up again when the screen comes back, so after a first compose
    // screen or a pop, messages posted for other detail screens no longer replace this one's.
    detailObservation_ = ObserverToken();
    chatBanner_.disappearing();
}

// Needs the screen to be owned by a shared_ptr, since compose gets it as the one to tell about
// sending. Compose is made and pushed before the notification goes out with the message. The flag
// and the notification do not depend on a navigation stack.
void SMSDetailViewController::reply()
{
    if (!sms_)
        return;
    auto self = sharedAs<SMSDetailViewController>();
    auto compose = MessageScreens::reply(self, *sms_, smsContent_ ? smsContent_->text() : sms_->content);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(compose, true);
    UserDefaults::standard().setString(MessageScreenParams::kReply, "1");
    NotificationCenter::defaultCenter().post(kReplyNotification, sms_);
}

void SMSDetailViewController::forward()
{
    if (!sms_)
        return;
    // Compose has to exist before the post below, so that it can already be listening when the
    // message goes out.
    auto compose = MessageScreens::forward(sharedAs<SMSDetailViewController>(), *sms_);
    NotificationCenter::defaultCenter().post(kForwardNotification, sms_);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(compose, true);
}

// The compose screen's callback ends up here and is passed on to whoever opened the detail. The
// listener is held weakly, so a list that is already gone is skipped.
void SMSDetailViewController::NewSmsViewControllerDidSend()
{
    if (auto listener = delegate())
        listener->SMSDetailViewControllerDidSend(*this);
}

void SMSDetailViewController::hideLoading()
{
    ProgressHud::hideHUDForView(*view(), true);
}

void SMSDetailViewController::showMsg(const std::string& text)
{
    OverlayHudHelper::showMsg(text, *view());
}

void SMSDetailViewController::fav()
{
    // Checked before the overlay goes up: the slot refuses a second request while one is running,
    // and an overlay added for a refused tap would have no reply of its own to take it down.
    if (!sms_ || favRequest_.isBusy())
        return;
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(kLoadingText);
    if (commandType_ == MessageScreenParams::kFavBox) {
        favRequest_.start([&](auto done) { return SMSClinet::sharedClient().unFav_msg(sms_->msg_id, done); },
            [this](ServiceResult<ResultMsg> result) {
                hideLoading();
                if (!result) {
                    showMsg(kTransportFailure);
                    return;
                }
                // The opener is told as soon as a reply arrives, before the alert, so its list can
                // reload while the user is still reading the server's text.
                if (auto listener = delegate())
                    listener->SMSDetailViewControllerDidCancelFav(*this);
                auto alert = std::make_shared<AlertView>(kUnfavAlertTitle, result.value().desc, kAlertButton);
                // The alert holds the screen weakly: it neither keeps a closed screen alive nor
                // calls into one that is gone. Dismissing it leaves the detail.
                alert->setCompletion([weak = std::weak_ptr<SMSDetailViewController>(
                                          sharedAs<SMSDetailViewController>())](AlertView&, int) {
                    if (auto screen = weak.lock())
                        screen->onBack();
                });
                alert->show();
            });
        return;
    }
    if (commandType_ == MessageScreenParams::kSendBox) {
        // A message the user sent is kept as a message to the user, from the
        // user (a teacher's own name, a parent's child).
        sendType_ = "2";
        // Only a missing name is filled in. Type "1" uses the signed-in user's name, others the
        // first child in the list, or an empty name when there is none. The sender id below is
        // replaced in either case.
        if (sms_->sendername.empty()) {
            if (UserDefaults::standard().stringForKey("type") == "1") {
                sms_->sendername = LoginerUtil::nameOfCurrentLoginer().value_or("");
            } else {
                const auto children = LoginerUtil::getChildrensClassesList();
                sms_->sendername = children.empty() ? "" : children.front().m_strChildrenName;
            }
        }
        sms_->senderid = sms_->sendUserId;
    }
    const SMSMsg& m = *sms_;
    // The starting lambda captures the local m by reference, so it counts on being run before
    // start returns. The reply lambda uses only the screen, whose member slot issued the request.
    favRequest_.start(
        [&](auto done) {
            return SMSClinet::sharedClient().Fav_msg(
                m.msg_id, sendType_, m.senderid, m.sendername, m.content, m.timestamp, m.student_id, done);
        },
        [this](ServiceResult<ResultMsg> result) {
            hideLoading();
            if (!result) {
                showMsg(kTransportFailure);
                return;
            }
            AlertView::show(kFavAlertTitle, result.value().desc, kAlertButton);
        });
}

// Joins the stored report value with the message's type, the box and the message's id. With
// nothing stored, type "2" and an empty id, the text starts "(null) msgType:2" and ends
// "msgId:(null)".
std::string SMSDetailViewController::reportText() const
{
    const Json report = UserDefaults::standard().objectForKey(MessageScreenParams::kReport);
    return (report.is_null() ? std::string("(null)") : describe(report)) + " msgType:"
        + detailShownOrNull(sms_ ? sms_->msg_type : "") + " commandType:" + detailShownOrNull(commandType_)
        + " msgId:" + detailShownOrNull(sms_ ? sms_->msg_id : "");
}

void SMSDetailViewController::reportBtnClicked()
{
    if (!sms_)
        return;
    const std::string text = reportText();
    reportRequest_.start([&](auto done) { return SMSClinet::sharedClient().report(text, done); },
        [this](ServiceResult<Json> result) {
            // The result is tested first, so value() is not read after a transport failure. That
            // failure and any result other than 1 show the same text.
            showMsg(result && jsonInt(result.value(), "result") == 1 ? kReportDone : kReportFailed);
        });
}

void SMSDetailViewController::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
