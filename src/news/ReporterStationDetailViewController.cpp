/*
 * Fills one news page in two steps. viewDidLoad builds the views and sets headline and time from
 * user defaults, then a single request brings the reporter, picture and body, which showItem puts
 * in. The reply writes to the views without checking them, so they have to be built before the
 * request starts. The notification observer is held from appearing to disappearing, apart from
 * this loading.
 */
#include "news/ReporterStationDetailViewController.h"

#include "clients/news/SchoolNewsClinet.h"
#include "news/ReporterStationViewController.h"
#include "screenkit/ScreenRegistry.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/TextView.h"

namespace hs {

using namespace platform;

namespace {

constexpr const char* kDetailShowNotifition = "ShowNotifition";

std::shared_ptr<Label> detailLabel(const Rect& frame, const Font& font, const Color& color)
{
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(color);
    label->setBackgroundColor(Color::clear());
    return label;
}

} // namespace

ReporterStationDetailViewController::ReporterStationDetailViewController() = default;
ReporterStationDetailViewController::~ReporterStationDetailViewController() = default;

void ReporterStationDetailViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    // Its own back button, as the older pages have it.
    setBackPageItem();
    view()->setBackgroundColor(Color::white());
    auto& defaults = UserDefaults::standard();
    const Color grey = Color::rgb255(120, 120, 120);

    news_title_ = detailLabel(Rect(10, 10, 300, 44), Font::boldSystemFont(17), Color::rgb255(40, 40, 40));
    news_title_->setNumberOfLines(2);
    // The list page writes these defaults before it creates this page, so headline and time are
    // there without waiting for the service.
    news_title_->setText(defaults.stringForKey(ReporterStationViewController::kNewsNameKey));
    view()->addSubview(news_title_);
    news_date_ = detailLabel(Rect(10, 58, 180, 18), Font::systemFont(13), grey);
    news_date_->setText(defaults.stringForKey(ReporterStationViewController::kInsertTimeKey));
    view()->addSubview(news_date_);
    news_user_ = detailLabel(Rect(190, 58, 120, 18), Font::systemFont(13), grey);
    news_user_->setTextAlignment(TextAlignment::Right);
    view()->addSubview(news_user_);

    news_pic_ = std::make_shared<ImageView>(Rect(60, 86, 200, 130));
    news_pic_->setContentMode(ContentMode::ScaleAspectFit);
    // Stays hidden until showItem finds that the item has a picture, so a failed request leaves no
    // empty frame.
    news_pic_->setHidden(true);
    view()->addSubview(news_pic_);

    // The body starts 8 points below the picture, which ends at 86 + 130 = 216.
    news_content_ = std::make_shared<TextView>(Rect(10, 224, 300, 280));
    news_content_->setEditable(false);
    news_content_->setFont(Font::systemFont(15));
    news_content_->setTextColor(Color::rgb255(67, 67, 67));
    news_content_->setAccessibilityIdentifier("school-news-body");
    view()->addSubview(news_content_);

    getListData(defaults.stringForKey(ReporterStationViewController::kNewsIdKey));
}

void ReporterStationDetailViewController::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    // The old token goes first, so two appearances in a row do not hold two registrations at once
    // and present the chat twice.
    chatToken_ = {};
    chatToken_ = NotificationCenter::defaultCenter().addObserver(
        kDetailShowNotifition, bindWeak(this, &ReporterStationDetailViewController::ShowNotifitionPage));
}

void ReporterStationDetailViewController::viewWillDisappear(bool animated)
{
    // The list page observes the same name, so a page on its way out must stop reacting or both
    // could present the chat.
    chatToken_ = {};
    HuoDongBaseVC::viewWillDisappear(animated);
}

void ReporterStationDetailViewController::getListData(const std::string& newsId)
{
    auto hud = ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(ReporterStationViewController::kLoadingText);
    // The member is a weak pointer: the view keeps the overlay alive, and the reply has to lock
    // the pointer before hiding it.
    loadingHud_ = hud;
    detailSlot_.start(
        [&](auto done) { return SchoolNewsClinet::sharedClient().getSchoolNewsDetail(newsId, std::move(done)); },
        [this](ServiceResult<SchoolNewsDetail> result) {
            if (auto shown = loadingHud_.lock())
                shown->hide(true);
            // A transport failure gives a passing message, a refusal by the service an alert with
            // its own description. Either way the headline and time from the defaults stay on the
            // page.
            if (!result) {
                OverlayHudHelper::showMsg(ReporterStationViewController::kTransportFailed, *view());
                return;
            }
            if (!result.value().succeeded()) {
                AlertView::show(ReporterStationViewController::kLoadFailedTitle, result.value().desc, "确定");
                return;
            }
            // Just the first entry is used. An empty list is no error here and leaves reporter and
            // body blank.
            if (!result.value().list.empty())
                showItem(result.value().list.front());
        });
}

void ReporterStationDetailViewController::showItem(const SchoolNewsDetailInfo& item)
{
    news_user_->setText(item.User_name);
    // Without a picture the body moves from y 224 to 104 and grows from 280 to 380, so it ends at
    // 484 instead of 504. The shift is relative to the current frame and so fits one call per
    // page; viewDidLoad starts the only request.
    if (item.imageIsNull) {
        Rect frame = news_content_->frame();
        frame.origin.y -= kNoPictureRise;
        frame.size.height += kNoPictureGrowth;
        news_content_->setFrame(frame);
    } else {
        news_pic_->setHidden(false);
        RemoteImage::setImage(*news_pic_, item.Image_url, nullptr, RemoteImageLoader::RetryFailed);
    }
    news_content_->setText(item.News_content);
}

void ReporterStationDetailViewController::ShowNotifitionPage()
{
    presentViewController(
        std::make_shared<NavigationController>(ScreenRegistry::shared().make("ChatViewController")), true);
}

} // namespace hs
