/*
 * Shows one post as a scrolled page and keeps its counts in step with what the user sends from it.
 * setMsg has to come before the view loads, because viewDidLoad fills the display texts of msg_
 * and gotoShow builds the views from them once. setViewsHeight then stacks those views from the
 * text downward. forward and comment open their screens with callbacks that raise the count in
 * msg_, redraw the buttons and tell the opener. The page works on its own copy of the post, so the
 * opener learns of a change only through onForwarded and onCommented.
 */
#include "discussion/TalkDetailStatusVC.h"
#include "platform/ui/WeakBind.h"

#include "clients/familyschool/SMSClinet.h"
#include "core/LoginerUtil.h"
#include "core/ViewUtil.h"
#include "discussion/DiscussionText.h"
#include "discussion/TalkAddViewController.h"
#include "discussion/TalkCommentViewController.h"
#include "discussion/TalkForwardBox.h"
#include "discussion/TalkText.h"
#include "widgets/ClassChangeCell.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/web/WebView.h"
#include "widgets/OverlayHudHelper.h"
#include "widgets/VistaPhoto.h"
#include "widgets/VistaPhotoBrowser.h"

#include <limits>

namespace hs {

using namespace platform;

namespace {

// The text, the picture and the forwarded box are placed from this left edge, 14 points inside the
// background picture, which starts at 8. The text is as wide as the box, so the two line up.
constexpr double kTalkDetailX = 22;
constexpr double kTalkDetailWidth = TalkForwardBox::kWidth;
constexpr double kDetailPictureGap = 5;

} // namespace

TalkDetailStatusVC::TalkDetailStatusVC()
{
    setTitle(kTitle);
}

TalkDetailStatusVC::~TalkDetailStatusVC() = default;

// Adds one to a count that arrives as text. "12" gives "13"; a missing count, an empty text, "3a"
// or a number too large for long long gives "1", since the action just done is at least one.
std::string TalkDetailStatusVC::raisedCount(const std::optional<std::string>& count)
{
    if (!count)
        return "1";
    try {
        size_t used = 0;
        const long long value = std::stoll(*count, &used);
        // stoll stops at the first character that is no digit and reports how far it came: for
        // "3a" it reads 1 of 2 characters, so the text is not taken as a number.
        if (used != count->size())
            return "1";
        // The largest count stays as it is rather than overflow.
        return std::to_string(value == std::numeric_limits<long long>::max() ? value : value + 1);
    } catch (const std::exception&) {
        // stoll throws for a text without a number and for one out of range; both end here.
        return "1";
    }
}

std::string TalkDetailStatusVC::transformString(const std::string& text)
{
    return DiscussionText::transformString(text);
}

std::vector<std::string> TalkDetailStatusVC::addHttpArr(const std::string& text)
{
    return ClassChangeCell::addHttpArr(text);
}

void TalkDetailStatusVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setBackPageItem();
    setTitle(kTitle);
    view()->setBackgroundColor(Color::white());
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        "举报", this, &TalkDetailStatusVC::reportBtnClicked, Rect(0, 0, 52, 30)));
    scroll_ = std::make_shared<ScrollView>(view()->bounds());
    scroll_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->addSubview(scroll_);
    // gotoShow reads the HTML text and the measured height that this fills in, so it has to run
    // first.
    TalkText::fillDisplay(msg_);
    gotoShow();
}

// Creates the views in stacking order, the background first so that it lies behind the rest. Many
// frames here have a provisional top or height, which setViewsHeight replaces at the end.
void TalkDetailStatusVC::gotoShow()
{
    // The post's background picture, behind everything down to its content's
    // bottom, its arrow (stretched round column 130 and row 5) kept whole.
    mainViewBackView_ = std::make_shared<ImageView>(Rect(8, 0, view()->bounds().width() - 16, 0));
    if (auto frame = Image::named(kBackViewImage))
        mainViewBackView_->setImage(frame->stretchable(130, 5));
    scroll_->addSubview(mainViewBackView_);
    avatarImageV_ = std::make_shared<ImageView>(Rect(13, 5, 46, 46));
    avatarImageV_->setImage(Image::named("avatar1_bg.png"));
    RemoteImage::setImage(
        *avatarImageV_, LoginerUtil::imageOfUserWith(msg_.m_strUserId), Image::named("avatar1_bg.png"));
    twitterNameLB_ = DiscussionText::label(Rect(67, 8, 240, 20), 15, Color::black());
    twitterNameLB_->setFont(Font::boldSystemFont(15));
    twitterNameLB_->setText(msg_.m_strUserName);
    timeLB_ = DiscussionText::label(Rect(67, 32, 240, 16), 12, Color::gray());
    timeLB_->setText(msg_.time());
    // The detail's text is wider than a row's: measured at its own width.
    label_ = TalkText::textView(
        Rect(kTalkDetailX, 70, kTalkDetailWidth, TalkText::pageHeight(msg_.m_strHtmlMessage, kTalkDetailWidth)));
    label_->loadHTMLString(msg_.m_strHtmlMessage, TalkText::baseURL());
    for (const View::Ptr& item : std::initializer_list<View::Ptr>{avatarImageV_, twitterNameLB_, timeLB_, label_})
        scroll_->addSubview(item);
    // The member stays null for a post without a picture, and setViewsHeight and pictureTapped
    // take that null to mean there is nothing to place or show.
    if ((contentImageV_ = picture(msg_.m_strImageUrl)))
        scroll_->addSubview(contentImageV_);

    if (msg_.isForward()) {
        // The text starts 25 points down in the box, so 37 leaves 12 points under it. With a text
        // 60 high the box is 97 high.
        TalkForwardBox forwarded(kTalkDetailX, msg_.m_oContentHeight + 37);
        forwarded.show(msg_);
        reView_ = forwarded.view();
        if ((retwitterImageV_ = picture(msg_.m_strO_imageUrl))) {
            retwitterImageV_->setFrame(
                Rect(8, forwarded.text()->frame().maxY() + kDetailPictureGap, kPictureSize, kPictureSize));
            reView_->addSubview(retwitterImageV_);
            Rect box = reView_->frame();
            // The box grows by the gap and the picture, 105 points, and so keeps its 12 points at
            // the bottom: for a text 60 high the picture spans 90 to 190 and the box becomes 202
            // high.
            reView_->setFrame(Rect(box.x(), box.y(), box.width(), box.height() + kDetailPictureGap + kPictureSize));
        }
        scroll_->addSubview(reView_);
    }

    forwardBN_ = DiscussionText::button(Rect(30, 0, 120, 30));
    forwardBN_->addTarget(this, &TalkDetailStatusVC::forward, ControlEvent::TouchUpInside);
    commentBN_ = DiscussionText::button(Rect(170, 0, 120, 30));
    commentBN_->addTarget(this, &TalkDetailStatusVC::comment, ControlEvent::TouchUpInside);
    scroll_->addSubview(forwardBN_);
    scroll_->addSubview(commentBN_);
    // Where the post was written from, below the buttons.
    fromLB_ = DiscussionText::label(Rect(30, 0, 120, 30), 12, Color::gray());
    fromLB_->setText(kFromPrefix + msg_.m_strOrg);
    scroll_->addSubview(fromLB_);
    // Both calls use the buttons, and setViewsHeight also the source label, without a null test,
    // so they come after all of these exist.
    showCounts();
    setViewsHeight();
}

// Carries the bottom edge of the last placed view downward. With a text 40 high, a picture and a
// box 97 high, the text ends at 110, the picture spans 115 to 215 and the box 219 to 316. The
// background then ends at 324, the buttons start at 343, the source label at 379, and the content
// is 429 high. A missing picture or box leaves the edge where it was, so what follows moves up.
void TalkDetailStatusVC::setViewsHeight()
{
    double bottom = label_->frame().maxY();
    if (contentImageV_) {
        contentImageV_->setFrame(Rect(kTalkDetailX + 8, bottom + kDetailPictureGap, kPictureSize, kPictureSize));
        bottom = contentImageV_->frame().maxY();
    }
    if (reView_) {
        reView_->setFrame(Rect(kTalkDetailX, bottom + 4, kTalkDetailWidth, reView_->frame().height()));
        bottom = reView_->frame().maxY();
    }
    mainViewBackView_->setFrame(Rect(8, 0, view()->bounds().width() - 16, bottom + 8));
    forwardBN_->setFrame(Rect(30, bottom + 27, 120, 30));
    commentBN_->setFrame(Rect(170, bottom + 27, 120, 30));
    const Rect comment = commentBN_->frame();
    fromLB_->setFrame(Rect(forwardBN_->frame().x(), comment.maxY() + 6, comment.width(), comment.height()));
    scroll_->setContentSize(Size{view()->bounds().width(), fromLB_->frame().maxY() + 20});
}

std::shared_ptr<ImageView> TalkDetailStatusVC::picture(const std::string& url)
{
    if (url.empty())
        return nullptr;
    auto view = std::make_shared<ImageView>(Rect(0, 0, kPictureSize, kPictureSize));
    view->setContentMode(ContentMode::ScaleAspectFit);
    view->setClipsToBounds(true);
    view->setUserInteractionEnabled(true);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget(this, &TalkDetailStatusVC::pictureTapped);
    view->addTouchInterceptor(tap);
    RemoteImage::setImage(*view, url, Image::named("loadingImage_50x118.png"));
    return view;
}

// Serves the taps on both pictures and gives the browser all that the page shows, the post's own
// picture before the forwarded one. Each photo carries its source view along with its address.
void TalkDetailStatusVC::pictureTapped(GestureRecognizer&)
{
    std::vector<std::shared_ptr<VistaPhoto>> photos;
    auto add = [&photos](const std::string& url, const std::shared_ptr<ImageView>& source) {
        if (!source)
            return;
        auto photo = std::make_shared<VistaPhoto>();
        photo->url = url;
        photo->setSrcImageView(source);
        photos.push_back(std::move(photo));
    };
    add(msg_.m_strImageUrl, contentImageV_);
    add(msg_.m_strO_imageUrl, retwitterImageV_);
    if (photos.empty())
        return;
    VistaPhotoBrowser::showOverlay(std::move(photos));
}

void TalkDetailStatusVC::showCounts()
{
    // A count the service did not give reads as 0 here, which fits raisedCount turning the same
    // missing count into 1.
    forwardBN_->setTitle("转发（" + msg_.forwardCount().value_or("0") + "）", ControlState::Normal);
    commentBN_->setTitle("评论（" + msg_.commentCount().value_or("0") + "）", ControlState::Normal);
}

void TalkDetailStatusVC::forward()
{
    // A forward of a forward forwards the first post of the chain, quoting this post.
    const bool quoted = TalkText::number(msg_.m_strO_id) > 0;
    const std::string prefill
        = quoted ? "||" + UserDefaults::standard().stringForKey("userName") + ":" + msg_.m_strMessage : "";
    // Written on both paths and before the composer is opened, as the composer starts from this
    // value; the empty text wipes what an earlier forward left there.
    UserDefaults::standard().setString(TalkAddViewController::kPrefillKey, prefill);
    forwardVC_ = std::make_shared<TalkAddViewController>(quoted ? msg_.m_strO_id : msg_.m_strId);
    forwardVC_->onSent = [this, alive = lifeToken()] {
        if (!alive.expired())
            forwardSent();
    };
    open(forwardVC_);
}

void TalkDetailStatusVC::forwardSent()
{
    // Only a first post counts its forwards here; a forward of a forward went to the first post.
    if (msg_.m_strO_id == "0") {
        msg_.setForwardCount(raisedCount(msg_.forwardCount()));
        showCounts();
    }
    // Runs whether or not the count changed, because the sent forward is a new post in either
    // case.
    if (onForwarded)
        onForwarded();
}

void TalkDetailStatusVC::comment()
{
    UserDefaults::standard().setString("tw_id", msg_.m_strId);
    commentVC_ = std::make_shared<TalkCommentViewController>(TalkText::number(msg_.m_strId), false);
    commentVC_->onCommentAdded = [this, alive = lifeToken()] {
        if (alive.expired())
            return;
        // The count is raised in msg_ before onCommented runs, since the opener copies the count
        // from the post it is handed.
        msg_.setCommentCount(raisedCount(msg_.commentCount()));
        showCounts();
        if (onCommented)
            onCommented(msg_);
    };
    open(commentVC_);
}

// Without a navigation controller the screen is wrapped in a new one and presented, so it still
// has a navigation bar.
void TalkDetailStatusVC::open(const ViewController::Ptr& screen)
{
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(screen, true);
    else
        presentViewController(std::make_shared<NavigationController>(screen), true);
}

void TalkDetailStatusVC::reportBtnClicked()
{
    // A second tap while a report is under way is ignored, so it does not send the same report
    // twice.
    if (report_.isBusy())
        return;
    report_.start([&](auto done) { return SMSClinet::sharedClient().report("weiboDetail:" + msg_.m_strId, done); },
        [this](ServiceResult<Json> reply) {
            // The reply's value is read only after the call itself succeeded. A failed call and an
            // answer other than 1 give the same failure message.
            const bool ok = reply && jsonInt(reply.value(), "result") == 1;
            OverlayHudHelper::showMsg(ok ? "举报成功" : "举报失败", *view());
        });
}

void TalkDetailStatusVC::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    chatBanner_.appeared(bindWeak(this, &TalkDetailStatusVC::ShowNotifitionPage));
}

void TalkDetailStatusVC::viewWillDisappear(bool animated)
{
    // The banner is stopped before the base class handles the disappearance, the reverse of the
    // order in viewDidAppear.
    chatBanner_.disappearing();
    HuoDongBaseVC::viewWillDisappear(animated);
}

void TalkDetailStatusVC::ShowNotifitionPage()
{
    ChatBannerAnswer::presentChat(*this);
}

} // namespace hs
