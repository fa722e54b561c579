/*
 * Lists the offers and, above them, a banner that orders a free package. The base list fetches and
 * holds the records through requestPage, while a separate request, sent at each appearance, brings
 * the banner's flags and the code its order needs. Every reply to that request reloads the table,
 * which asks for the header again and so shows, hides, enables or disables the banner.
 */
#include "news/QLNYHGGViewController.h"

#include "clients/activity/OffersBadgeCount.h"
#include "clients/news/ZXHTTPClient.h"
#include "core/MyHttpRequest.h"
#include "news/QLNYHGGTableViewCell.h"
#include "news/QLNYHWBViewController.h"
#include "widgets/DailyDrawHook.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationController.h"
#include "platform/web/WebView.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

QLNYHGGViewController::QLNYHGGViewController() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

QLNYHGGViewController::~QLNYHGGViewController() = default;

void QLNYHGGViewController::viewDidLoad()
{
    RecordListVC<QLNYHGGModel>::viewDidLoad();
    // The draw is set up once here, before viewWillAppear passes it each appearance.
    draw_->setUp(*this);
    setTitle(kTitle);
    tableView()->setBackgroundColor(Color::white());
}

void QLNYHGGViewController::viewWillAppear(bool animated)
{
    RecordListVC<QLNYHGGModel>::viewWillAppear(animated);
    draw_->viewWillAppear();
    HttpRequest();
}

// Sends nothing when the slot gives no ticket. The replies are wrapped by the ticket, and a
// failure is only logged, so the banner keeps its last state.
void QLNYHGGViewController::HttpRequest()
{
    auto ticket = packageSlot_.begin();
    if (!ticket)
        return;
    const std::string phone = UserDefaults::standard().stringForKey("tel");
    MyHttpRequest::sharedClient().GetLiuliang(phone, ticket->wrap([this](const Json& reply, const Json&) {
        // Kept for freeButtonClick, which sends it back with the order.
        funcode_ = jsonText(reply, "funcode");
        // Formatted as objects: the number 0 reads "0" as the text does.
        isShow_ = describe(jsonFind(reply, "isShow"));
        canClick_ = describe(jsonFind(reply, "canClick"));
        tableView()->reloadData();
    }),
        ticket->wrap([](const NetError& error) { Log::line("getFreefunInfo failed: " + error.message); }));
}

bool QLNYHGGViewController::showsBanner() const
{
    // Teachers never see it.
    return isShow_ == "0" && UserDefaults::standard().stringForKey("type") != "1";
}

// Orders with the phone number read at the tap and the code from the last banner reply. The order
// has its own slot, apart from the one HttpRequest uses.
void QLNYHGGViewController::freeButtonClick()
{
    auto ticket = orderSlot_.begin();
    if (!ticket)
        return;
    const std::string phone = UserDefaults::standard().stringForKey("tel");
    MyHttpRequest::sharedClient().GetOrder(phone, funcode_,
        ticket->wrap([this](const Json& reply, const Json&) {
            // The service's own message is shown whatever the outcome it tells of. The banner's
            // flags do not change here; they wait for the next HttpRequest.
            OverlayHudHelper::showMsg(jsonText(reply, "msg"), *view());
            tableView()->reloadData();
        }),
        ticket->wrap([this](const NetError& error) {
            Log::line("addPayOrder failed: " + error.message);
            OverlayHudHelper::showMsg(kOrderFailed, *view());
        }));
}

double QLNYHGGViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return QLNYHGGTableViewCell::kHeight;
}

double QLNYHGGViewController::heightForHeaderInSection(TableView&, int)
{
    // Uses the same test as viewForHeaderInSection, so the space and the banner come and go
    // together.
    return showsBanner() ? kBannerHeight : 0.1;
}

View::Ptr QLNYHGGViewController::viewForHeaderInSection(TableView& table, int)
{
    if (!showsBanner())
        return nullptr;
    // Made at the first showing and kept, so reloads reuse one button and its action is added
    // once.
    if (!banner_) {
        banner_
            = std::make_shared<Button>(Rect(0, 0, table.frame().width(), kBannerHeight), ButtonType::Custom);
        banner_->setBackgroundImage(Image::named(kBannerImage), ControlState::Normal);
        banner_->setAccessibilityIdentifier("free-package");
        banner_->addTarget(this, &QLNYHGGViewController::freeButtonClick, ControlEvent::TouchUpInside);
    }
    // Set at every call because the button outlives the replies: canClick "0" enables it, and a
    // later "1" disables it again.
    banner_->setEnabled(canClick_ == "0");
    return banner_;
}

TableViewCell::Ptr QLNYHGGViewController::cellForRecord(TableView& table, const QLNYHGGModel& record, int)
{
    auto cell = std::dynamic_pointer_cast<QLNYHGGTableViewCell>(
        table.dequeueReusableCellWithIdentifier(QLNYHGGTableViewCell::kIdentifier));
    if (!cell)
        cell = std::make_shared<QLNYHGGTableViewCell>();
    // Filled whether new or reused, since a reused cell still holds another row's offer.
    cell->fill(record);
    return cell;
}

void QLNYHGGViewController::didSelectRecord(const QLNYHGGModel& record, int)
{
    // Recorded before the page is built, so the offer counts as opened even if its page fails to
    // load.
    OffersBadgeCount::offerOpened(record.msg_id);
    auto page = std::make_shared<QLNYHWBViewController>();
    auto web = std::make_shared<WebView>();
    // Asking for the view here loads it before the push, which lets the web view take its bounds.
    page->view()->addSubview(web);
    web->setFrame(page->view()->bounds());
    web->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    web->loadURL(ZXHTTPClient::articlePageURL(record.msg_id));
    if (auto* stack = navigationController())
        stack->pushViewController(page, true);
}

HttpRequestOperation::Ptr QLNYHGGViewController::requestPage(int, PageDone done)
{
    // The page number is ignored: the offers are asked for the same way whichever page is wanted.
    return ZXHTTPClient::sharedClient().getOffers(std::move(done));
}

} // namespace hs
