/*
 * Builds the activities tab as one scrolling page: carousel, entrance picture, six entry buttons
 * and a table of notices. viewDidLoad creates the views, then loadNetWork fetches posters and
 * notices in two separate requests; posters lead to a new carousel, notices to a resized and
 * reloaded table. Each appearance also asks for the offers through makeData, whose count is stored
 * in Global before the bar button is rebuilt. LoginerUtil::isHideForAppstores leaves out the
 * entrance picture and offers button and makes carousel taps do nothing.
 */
#include "activity/HuoDongHomeVC.h"

#include "widgets/DailyDrawHook.h"
#include "activity/GonggaoDetailVC.h"
#include "widgets/draw/BaoXiangView.h"
#include "activity/HuoDongCell.h"
#include "clients/activity/HuoDongClient_sq.h"
#include "activity/HuoDongDetailVC.h"
#include "screenkit/ScreenRegistry.h"
#include "activity/MoreHuodongVC.h"
#include "clients/activity/OffersBadgeCount.h"
#include "activity/rewardHuoDongVC.h"
#include "screenkit/RootTabBar.h"
#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/ServerConfig.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/JsonNesting.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HttpRequestOperation.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/WeakBind.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace hs {

using namespace platform;

namespace {

// className is the key given to ScreenRegistry when the button is tapped, so it must match a
// registered name exactly; title and icon are only for display.
struct HomeEntry {
    const char* className;
    const char* title;
    const char* icon;
};

// In the order of the buttons' tags, 10 to 15.
constexpr HomeEntry kHomeEntries[] = {
    {"QiangPiaoVC", "抢票", "hd_entry_qiangpiao.png"},
    {"HuDongVC", "互动", "hd_entry_hudong.png"},
    {"UpLoadVC", "上传", "hd_entry_upload.png"},
    {"TouPiaoVC", "投票", "hd_entry_toupiao.png"},
    {"JingCaiShunJian", "精彩瞬间", "hd_entry_jingcai.png"},
    {"MineVC", "我", "hd_entry_mine.png"},
};
// A button's tag minus this is its index in kHomeEntries and buttonArray: tag 13 gives 3, the
// "TouPiaoVC" entry.
constexpr int kHomeFirstTag = 10;

} // namespace

HuoDongHomeVC::HuoDongHomeVC() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTabTitle);
}

HuoDongHomeVC::~HuoDongHomeVC()
{
    // This request is held directly rather than in a slot, so it is cancelled by hand here.
    if (offersRequest_)
        offersRequest_->cancel();
}

std::string HuoDongHomeVC::entranceURL()
{
    // The activity pages share the user centre's web host.
    return ServerConfig::url(ServerConfig::kUserCenterBaseURL, kEntrancePath);
}

std::string HuoDongHomeVC::offersURL()
{
    // The "?" is added here, so kOffersQuery must hold the bare parameters.
    return ServerConfig::url(ServerConfig::kNewsBaseURL, kOffersPath) + "?" + kOffersQuery;
}

void HuoDongHomeVC::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    draw_->setUp(*this);
    const bool review = LoginerUtil::isHideForAppstores();
    const Rect screen = Screen::mainScreen().bounds();
    // The entries fill the page's lower part: the box rests on the carousel's
    // lower right instead (in the page's content), covering no entry.
    draw_->setBoxOrigin(Point{screen.width() - DailyDrawHook::kBoxSize - 10,
        kCarouselHeight - DailyDrawHook::kBoxSize - 10});

    // A tab root: it keeps the bottom bar and has nothing to go back to.
    setHidesBottomBarWhenPushed(false);
    navigationItem().setLeftBarButtonItem(nullptr);
    setTitle(kTabTitle);
    // Another part of the app can have posters and notices fetched again by posting this
    // notification.
    observe(kRefreshNotification, &HuoDongHomeVC::loadNetWork);

    noticeArray.clear();
    scrollView = std::make_shared<ScrollView>(view()->bounds());
    scrollView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    scrollView->setAlwaysBounceVertical(true);
    scrollView->setBackgroundColor(Color::pattern("app_page_bg"));
    // Index 0 puts the page behind anything already added to the view.
    view()->insertSubview(scrollView, 0);
    // The height is only a starting value: resizeForNotices sets the real one when the notices
    // arrive.
    contentView = std::make_shared<View>(Rect(0, 0, screen.width(), kContentHeight));
    contentView->setBackgroundColor(Color::clear());
    scrollView->addSubview(contentView);
    scrollView->setContentSize(contentView->frame().size);

    // The table doesn't scroll by itself; the outer scroll view moves it with the rest of the
    // page. It therefore has to be as tall as all its rows, and starts with room for one.
    tableView = std::make_shared<TableView>(Rect(0, kTableTop, screen.width(), kRowHeight));
    tableView->setBackgroundColor(Color::clear());
    tableView->setScrollEnabled(false);
    tableView->setTableFooterView(std::make_shared<View>(Rect()));
    tableView->registerCell(HuoDongCell::kIdentifier, [] { return std::make_shared<HuoDongCell>(); });
    tableView->setDataSource(sharedAs<HuoDongHomeVC>());
    tableView->setDelegate(sharedAs<HuoDongHomeVC>());
    contentView->addSubview(tableView);

    auto header = std::make_shared<Label>(Rect(12, kNoticesHeaderTop, 200, 30));
    header->setText("活动公告");
    header->setFont(Font::boldSystemFont(15));
    header->setTextColor(Color(0.2, 0.2, 0.2, 1));
    contentView->addSubview(header);
    moreButton
        = std::make_shared<Button>(Rect(screen.width() - 70, kNoticesHeaderTop, 60, 30), ButtonType::Custom);
    moreButton->setTitle("更多", ControlState::Normal);
    moreButton->setTitleColor(Color(0.18, 0.55, 0.88, 1), ControlState::Normal);
    moreButton->titleLabel()->setFont(Font::systemFont(14));
    moreButton->addTarget(this, &HuoDongHomeVC::moreBtnClick, ControlEvent::TouchUpInside);
    contentView->addSubview(moreButton);

    // Until posters arrive the carousel shows a single default picture. It is added to the scroll
    // view itself, after contentView, and so lies above it.
    scroller = EScrollerView::create(Rect(0, 0, screen.width(), kCarouselHeight), {kDefaultImage});
    scroller->setDelegate(sharedAs<HuoDongHomeVC>());
    scrollView->addSubview(scroller);
    // Has to follow the adding of the carousel, or the box would lie underneath it; reloadHomePage
    // keeps the same order.
    keepBoxOnCarousel();

    buildEntryButtons(review);
    if (!review) {
        entranceImageView
            = std::make_shared<ImageView>(Rect(0, kCarouselHeight, screen.width(), kEntranceHeight));
        entranceImageView->setContentMode(ContentMode::ScaleAspectFill);
        entranceImageView->setClipsToBounds(true);
        entranceImageView->setUserInteractionEnabled(true);
        RemoteImage::setImage(*entranceImageView, entranceURL(), nullptr, RemoteImageLoader::RetryFailed);
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->addTarget(this, &HuoDongHomeVC::imageViewTap);
        entranceImageView->addTouchInterceptor(tap);
        contentView->addSubview(entranceImageView);
    }

    // The refresh header belongs to the outer scroll view, since the table can't be pulled.
    // headerStopRereshing must be given the same view.
    setupHeaderRefreshWithTableView(*scrollView);
    loadNetWork();
    creatRightButton();
}

void HuoDongHomeVC::keepBoxOnCarousel()
{
    // The box rides on the carousel and scrolls with the page, so it never
    // comes to lie over the entries or the notices below.
    if (draw_->BaoXiang)
        scrollView->addSubview(draw_->BaoXiang);
}

void HuoDongHomeVC::buildEntryButtons(bool review)
{
    // In review mode the rows move up into the entrance picture's place: 30 and
    // 120 points under the carousel.
    const double rowTops[] = {review ? kCarouselHeight + 30 : kButtonRowsTop,
        review ? kCarouselHeight + 120 : kButtonRowsTop + kButtonRowPitch};
    // Rounded down to whole points: a 320 point screen gives columns of 106 and leaves 2 points
    // free at the right.
    const double width = std::floor(Screen::mainScreen().bounds().width() / 3);
    // Pointers to the members let the loop fill the six separate container fields by index.
    View::Ptr* containers[] = {&m_con1, &m_con2, &m_con3, &m_con4, &m_con5, &m_con6};
    buttonArray.clear();
    for (int i = 0; i < 6; ++i) {
        const HomeEntry& entry = kHomeEntries[i];
        // Stored in the order of the tags, because middleBtnDown finds the class name by tag
        // alone.
        buttonArray.emplace_back(entry.className);
        // Three buttons to a row: i = 4 gives column 4 % 3 = 1 and row 4 / 3 = 1, the middle of
        // the second row.
        auto container = std::make_shared<View>(Rect((i % 3) * width, rowTops[i / 3], width, kButtonHeight));
        auto button = std::make_shared<Button>(Rect(0, 0, width, kButtonHeight), ButtonType::Custom);
        button->setTag(kHomeFirstTag + i);
        button->addTarget(this, &HuoDongHomeVC::middleBtnDown, ControlEvent::TouchUpInside);
        container->addSubview(button);
        auto icon = std::make_shared<ImageView>(Rect((width - 46) / 2, 6, 46, 46));
        icon->setImage(Image::named(entry.icon));
        // Icon and title lie on top of the button, so both refuse touches and let them through to
        // it.
        icon->setUserInteractionEnabled(false);
        button->addSubview(icon);
        auto label = std::make_shared<Label>(Rect(0, 56, width, 20));
        label->setText(entry.title);
        label->setFont(Font::systemFont(13));
        label->setTextColor(Color(0.25, 0.25, 0.25, 1));
        label->setTextAlignment(TextAlignment::Center);
        label->setUserInteractionEnabled(false);
        button->addSubview(label);
        contentView->addSubview(container);
        *containers[i] = container;
    }
}

void HuoDongHomeVC::viewWillAppear(bool animated)
{
    draw_->viewWillAppear();
    HuoDongBaseVC::viewWillAppear(animated);
    // The page's end scrolls clear of the root tab bar that lies over the view.
    double bottom = 0;
    // Without a root tab bar the inset stays 0.
    if (auto* tabs = RootTabBar::of(*this))
        bottom = tabs->tabBarHeight();
    scrollView->setContentInset(EdgeInsets{0, 0, bottom, 0});
    // Asked on every appearance, so the badge is brought up to date when the user comes back from
    // another screen.
    makeData();
}

void HuoDongHomeVC::loadNetWork()
{
    // The two requests run independently, and either may answer first. The posters' answer leaves
    // the refresh header alone; only the notices' answer stops it, on success and on failure.
    postersSlot_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getactposters(done); },
        [this](ServiceResult<HaiBaoCommentList_sq> result) {
            // The carousel keeps its present pictures when the load fails.
            if (!result) {
                Log::line("error=" + result.error().netError.message);
                return;
            }
            // Another status keeps the posters shown.
            if (result.value().responseStatus != 1)
                return;
            actposterArray = std::move(result.value().haiBaoList);
            reloadHomePage();
        });
    noticesSlot_.start(
        [&](auto done) {
            return HuoDongClient_sq::sharedClient().getNoticesWithType(kNoticeType, 0, kNoticeCount, done);
        },
        [this](ServiceResult<NoticesList_sq> result) {
            if (!result) {
                Log::line("error=" + result.error().netError.message);
                headerStopRereshing(*scrollView);
                return;
            }
            // Whatever the status: a refused reply carries no notices.
            noticeArray = std::move(result.value().noticesList);
            // Posted to the main run loop instead of called directly, so the frames change apart
            // from this callback. The binding is weak because the page may be gone by the time it
            // runs.
            RunLoop::main().post(bindWeak(this, &HuoDongHomeVC::resizeForNotices));
            tableView->reloadData();
            headerStopRereshing(*scrollView);
        });
}

void HuoDongHomeVC::resizeForNotices()
{
    // Room for at least one row is kept: no notices and one notice both give kRowHeight, three
    // give 3 * kRowHeight.
    const double rows = static_cast<double>(std::max<size_t>(noticeArray.size(), 1));
    Rect table = tableView->frame();
    table.size.height = rows * kRowHeight;
    tableView->setFrame(table);
    Rect content = contentView->frame();
    // The page ends where the table ends. The table's frame must be set first, as the content
    // height is worked out from its top and new height.
    content.size.height = std::floor(table.origin.y + table.size.height);
    contentView->setFrame(content);
    scrollView->setContentSize({content.size.width, content.size.height});
}

void HuoDongHomeVC::headerRereshing()
{
    loadNetWork();
}

void HuoDongHomeVC::reloadHomePage()
{
    // One picture for each poster, in the same order, with the default standing in for an empty
    // address. Skipping such a poster would shift the indexes that EScrollerViewDidClicked uses to
    // look up actposterArray.
    std::vector<std::string> images;
    for (const auto& poster : actposterArray)
        images.push_back(poster.m_strActImage.text().empty() ? kDefaultImage : poster.m_strActImage.text());
    // The carousel gets its pictures when it is created, so new posters mean a new one; the old
    // one is removed first, or it would stay in the page underneath.
    if (scroller)
        scroller->removeFromSuperview();
    // 320 points wide whatever the screen.
    scroller = EScrollerView::create(Rect(0, 0, 320, kCarouselHeight), std::move(images));
    scroller->setDelegate(sharedAs<HuoDongHomeVC>());
    scrollView->addSubview(scroller);
    keepBoxOnCarousel();
}

void HuoDongHomeVC::EScrollerViewDidClicked(unsigned index)
{
    if (LoginerUtil::isHideForAppstores())
        return;
    // The placeholder carousel before any poster arrived has no poster behind it.
    if (index >= actposterArray.size())
        return;
    const HaiBaoCommentInfo_sq& poster = actposterArray[index];
    // The page gets its texts here and makes no request; the period is joined as "<start>至<end>".
    auto detail = std::make_shared<HuoDongDetailVC>(poster.m_strAct_title.text(),
        poster.m_strAct_substart.text() + "至" + poster.m_strAct_subend.text(), poster.m_strActDetail.text());
    if (auto* nav = navigationController())
        nav->pushViewController(detail, true);
}

void HuoDongHomeVC::middleBtnDown(Control& sender)
{
    // A tag outside the entries' range gives an index that the next check rejects.
    const int position = sender.tag() - kHomeFirstTag;
    if (position < 0 || position >= static_cast<int>(buttonArray.size()))
        return;
    const std::string& className = buttonArray[static_cast<size_t>(position)];
    if (auto* nav = navigationController())
        nav->pushViewController(ScreenRegistry::shared().make(className), true);
}

void HuoDongHomeVC::moreBtnClick()
{
    if (auto* nav = navigationController())
        nav->pushViewController(std::make_shared<MoreHuodongVC>(), true);
}

void HuoDongHomeVC::imageViewTap(GestureRecognizer&)
{
    if (auto* nav = navigationController())
        nav->pushViewController(std::make_shared<rewardHuoDongVC>(), true);
}

// Despite the name this is the action of the right bar button, connected in creatRightButton.
void HuoDongHomeVC::leftBarButtonItemClicked()
{
    if (auto* nav = navigationController())
        nav->pushViewController(ScreenRegistry::shared().make("QLNYHGGViewController"), true);
}

// Builds the whole button anew each time and replaces the one in the navigation item. The count is
// read once during building, so a changed number shows only after another call; viewDidLoad, each
// table row and the offers' answer make one.
void HuoDongHomeVC::creatRightButton()
{
    if (LoginerUtil::isHideForAppstores())
        return;
    auto button = std::make_shared<Button>(Rect(0, 0, 30, 30), ButtonType::Custom);
    button->setBackgroundImage(Image::named(kOffersButtonImage), ControlState::Normal);
    button->addTarget(this, &HuoDongHomeVC::leftBarButtonItemClicked, ControlEvent::TouchUpInside);
    button->setAccessibilityIdentifier("offers");
    auto holder = std::make_shared<View>(Rect(20, 0, 16, 16));
    // The badge overlaps the button, so it lets touches pass through to it.
    holder->setUserInteractionEnabled(false);
    offersPoint = std::make_shared<ImageView>(Rect(0, 0, 15, 15));
    offersPoint->setImage(Image::named("redpoint"));
    offersLabel = std::make_shared<Label>(Rect(1, 3, 13, 10));
    offersLabel->setFont(Font::systemFont(9));
    offersLabel->setTextColor(Color::white());
    offersLabel->setTextAlignment(TextAlignment::Center);
    offersLabel->setBackgroundColor(Color::clear());
    const long long count = OffersBadgeCount::shownCount();
    offersLabel->setText(std::to_string(count));
    offersPoint->setHidden(count < 1);
    // The number sits inside the red point, so hiding the point for a count below 1 hides the
    // number with it.
    offersPoint->addSubview(offersLabel);
    holder->addSubview(offersPoint);
    button->addSubview(holder);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(button));
}

long long HuoDongHomeVC::offersCount(const std::string& body)
{
    // A body that can't be parsed becomes a null value, which is no object and counts as 0.
    // {"msglist":[{},{}]} gives 2: the entries are counted without being looked into.
    const auto reply = platform::parseJsonText(body).value_or(platform::Json());
    if (!reply.is_object())
        return 0;
    auto list = reply.find("msglist");
    // A list that is not one counts as none.
    if (list == reply.end() || !list->is_array())
        return 0;
    return static_cast<long long>(list->size());
}

void HuoDongHomeVC::makeData()
{
    // The previous request is cancelled first, so that an older answer doesn't overwrite a newer
    // count.
    if (offersRequest_)
        offersRequest_->cancel();
    HttpRequest request;
    request.method = "POST";
    request.url = offersURL();
    offersRequest_ = std::make_shared<HttpRequestOperation>(request);
    // Success and failure both end in this function. The answer may come after the page is gone,
    // so the life token is checked before `this` is touched.
    auto counted = [weak = std::weak_ptr<void>(lifeToken()), this](long long count) {
        if (weak.expired())
            return;
        // The count is stored before the reload and the rebuilt button, which are there to show
        // it.
        Global::shareInstance().tongzhicount = count;
        tableView->reloadData();
        // The rows rebuild the button; with no notice there are none, so build it here too.
        creatRightButton();
    };
    offersRequest_->setCompletionBlockWithSuccess(
        [counted](const HttpRequestOperation::Ptr& operation, const Json&) {
            // The count is taken from the raw body; the parsed value handed in is left unused.
            counted(offersCount(operation->responseData()));
        },
        [counted](const HttpRequestOperation::Ptr&, const NetError& error) {
            Log::line("error=" + error.message);
            // A failure stores 0 instead of keeping the last count.
            counted(0);
        });
    offersRequest_->start();
}

int HuoDongHomeVC::numberOfRowsInSection(TableView&, int)
{
    return static_cast<int>(noticeArray.size());
}

TableViewCell::Ptr HuoDongHomeVC::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    creatRightButton();
    auto cell
        = std::dynamic_pointer_cast<HuoDongCell>(table.dequeueReusableCell(HuoDongCell::kIdentifier, path));
    // If the table gives no cell of this type, a new one is made, so the row is never null.
    if (!cell)
        cell = std::make_shared<HuoDongCell>();
    // A row beyond the present notices gets a cell that isn't filled.
    if (path.row >= 0 && path.row < static_cast<int>(noticeArray.size()))
        cell->configCell(noticeArray[static_cast<size_t>(path.row)]);
    cell->setUserInteractionEnabled(true);
    return cell;
}

double HuoDongHomeVC::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return kRowHeight;
}

void HuoDongHomeVC::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    // Deselected before the range check, so the highlight goes away even when no page opens.
    table.deselectRowAtIndexPath(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(noticeArray.size()))
        return;
    // Only the notice's id is passed on, unlike a poster, whose page is given its texts.
    auto detail
        = std::make_shared<GonggaoDetailVC>(noticeArray[static_cast<size_t>(path.row)].m_strNoticeId.text());
    if (auto* nav = navigationController())
        nav->pushViewController(detail, true);
}

} // namespace hs
