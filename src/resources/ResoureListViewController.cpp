/*
 * Fills two side-by-side tables with study resources, one page in newest order and one in
 * most-downloaded order, and lets a keyword search take over the page shown. Taps on the sort
 * buttons and swipes of the pager both end in showPage, which keeps couponTableShown_, the button
 * colours and the pager's offset in step. Rows come by one path: getListData picks tag, keyword
 * and last id from the page's own state, and the answer goes through setList into that page's rows
 * and table. The table callbacks find their page again by comparing table addresses.
 */
#include "resources/ResoureListViewController.h"

#include "clients/community/CommunityClient.h"
#include "core/LoginerUtil.h"
#include "core/ViewUtil.h"
#include "resources/ResoureDetailViewController.h"
#include "resources/StudyResourceCell.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/TextTrim.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ScrollView.h"

#include <cmath>

namespace hs {

using namespace platform;

namespace {

const Color kResourceSortGrey(220 / 255.0, 220 / 255.0, 220 / 255.0, 1);

std::shared_ptr<Button> resourceSortButton(const Rect& frame, const char* title)
{
    auto button = std::make_shared<Button>(frame, ButtonType::Custom);
    button->setTitle(title);
    button->setShowsTouchWhenHighlighted(true);
    button->titleLabel()->setFont(Font::systemFont(15));
    return button;
}

} // namespace

ResoureListViewController::ResoureListViewController()
{
    // The index in pages_ is also the page's position in the pager. Page 0 keeps the default tag
    // Newest, so only page 1 has to be set.
    pages_[1].tag = MostDownloaded;
}

ResoureListViewController::~ResoureListViewController() = default;

// The order matters: showPage touches both buttons, slidLabel_ and pager_, and getListData reloads
// a table, so all of them are built before the first page is shown and asked for.
void ResoureListViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(UserDefaults::standard().stringForKey(kSubjectKey));
    view()->setClipsToBounds(true);
    view()->setBackgroundColor(Color::white());
    setRightButton(kSearchTitle);

    const double width = view()->bounds().width();
    couponButton_ = resourceSortButton(Rect(0, 0, width / 2, kSortBarHeight - 4), kNewestTitle);
    couponButton_->addTarget(
        this, &ResoureListViewController::theLastestBtnClicked, ControlEvent::TouchUpInside);
    groupbuyButton_
        = resourceSortButton(Rect(width / 2, 0, width / 2, kSortBarHeight - 4), kMostDownloadedTitle);
    groupbuyButton_->addTarget(
        this, &ResoureListViewController::theMostDownloadBtnClicked, ControlEvent::TouchUpInside);
    slidLabel_ = std::make_shared<Label>(Rect(47, kSortBarHeight - 4, 62, 1));
    view()->addSubview(couponButton_);
    view()->addSubview(groupbuyButton_);
    view()->addSubview(slidLabel_);

    const double height = view()->bounds().height() - kSortBarHeight;
    pager_ = std::make_shared<ScrollView>(Rect(0, kSortBarHeight, width, height));
    pager_->setAutoresizingMask(Autoresizing::FlexibleHeight);
    pager_->setPagingEnabled(true);
    pager_->setShowsHorizontalScrollIndicator(false);
    pager_->setShowsVerticalScrollIndicator(false);
    pager_->setScrollsToTop(false);
    // Twice the width holds the two tables next to each other. With a width of 320 the second
    // table starts at x 320, and paging stops at offsets 0 and 320.
    pager_->setContentSize(Size(width * 2, height));
    pager_->setDelegate(self_.as<ScrollViewDelegate>(this));
    view()->addSubview(pager_);
    // Each table is stored under the index that placed it, which pageOf relies on later.
    for (size_t page = 0; page < pages_.size(); ++page) {
        auto table = std::make_shared<TableView>(Rect(width * static_cast<double>(page), 0, width, height));
        table->setAutoresizingMask(Autoresizing::FlexibleHeight);
        table->setBackgroundColor(Color::clear());
        table->setDataSource(self_.as<TableViewDataSource>(this));
        table->setDelegate(self_.as<TableViewDelegate>(this));
        table->setTableHeaderView(std::make_shared<View>(Rect()));
        table->setTableFooterView(std::make_shared<View>(Rect()));
        pager_->addSubview(table);
        pages_[page].table = table;
    }

    // The type is read before the first request because getListData sends this stored copy, while
    // subject and grade are read anew for each request.
    studyres_type_ = UserDefaults::standard().stringForKey(kTypeKey);
    // This only shows page 0 and loads nothing, so its first request follows separately. Page 1 is
    // asked for by theMostDownloadBtnClicked.
    theLastestBtnClicked();
    getListData(0, false);
}

void ResoureListViewController::setRightButton(const char* title)
{
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        title, this, &ResoureListViewController::searchPage, Rect(0, 0, 52, 30)));
}

// Starts one request for one page. A first load empties the page and sends last id 0. A further
// load keeps the rows and sends the id of the last one: with rows 41 and 38 it sends 38. The
// keyword must already be in the page, since it decides the tag.
void ResoureListViewController::getListData(int page, bool more)
{
    Page& target = pages_[static_cast<size_t>(page)];
    // Without rows there is no last id to continue from, and back() on an empty vector is
    // undefined, so the call becomes a first load.
    if (more && target.rows.empty())
        more = false;
    const int lastId = more ? target.rows.back().res_id : 0;
    if (!more) {
        // The table forgets the dropped rows at once.
        target.rows.clear();
        target.table->reloadData();
    }
    // The page keeps a single hud pointer. The previous hud is hidden before the pointer is
    // overwritten, or nothing here could reach it any more.
    if (target.hud)
        target.hud->hide(false);
    target.hud = ProgressHud::showHUDAddedTo(*view(), true);
    target.hud->setLabelText(kLoading);
    // A keyword overrides the page's own order: page 1 normally sends MostDownloaded, but sends
    // Search while its keyword is set.
    const Tag tag = target.keyword.empty() ? target.tag : Search;
    const std::string keyword = target.keyword;
    const std::string subject = UserDefaults::standard().stringForKey(kSubjectKey);
    const std::string grade = LoginerUtil::currentGrade();
    // The first lambda holds locals by reference and may therefore run only before getListData
    // returns. The answer's lambda holds page and more by value, so it can run later.
    target.slot.start(
        [&](auto done) {
            return CommunityClient::sharedClient().getResourceList(
                keyword, studyres_type_, subject, grade, tag, lastId, done);
        },
        [this, page, more](ServiceResult<std::optional<std::vector<LearnResourceItem>>> result) {
            Page& answered = pages_[static_cast<size_t>(page)];
            if (answered.hud)
                answered.hud->hide(true);
            answered.hud.reset();
            // A failed request and an answer without a list are treated alike. The rows stay as
            // they are: none after a first load, the earlier ones after a pull-up.
            if (!result.ok() || !result.value()) {
                OverlayHudHelper::showMsg(kFailed, *view());
                return;
            }
            const auto& rows = *result.value();
            if (rows.empty())
                OverlayHudHelper::showMsg(more ? kNoMoreData : kNoData, *view());
            setList(rows, page);
        });
}

// Appends only. Replacing works because getListData has already cleared the rows of a first load,
// and the reload makes the table count them again.
void ResoureListViewController::setList(const std::vector<LearnResourceItem>& list, int page)
{
    Page& target = pages_[static_cast<size_t>(page)];
    target.rows.insert(target.rows.end(), list.begin(), list.end());
    target.table->reloadData();
}

// Goes through the button handlers instead of showPage, so that swiping to page 1 for the first
// time also loads it.
void ResoureListViewController::btnActionShow(int currentPage)
{
    if (currentPage == 0)
        theLastestBtnClicked();
    else
        theMostDownloadBtnClicked();
}

void ResoureListViewController::showPage(int page)
{
    // Set first, because the choice of buttons, line position and offset below all follow from it,
    // as does shownPage() for later pull-ups and searches.
    couponTableShown_ = page == 0;
    const auto& shown = couponTableShown_ ? couponButton_ : groupbuyButton_;
    const auto& other = couponTableShown_ ? groupbuyButton_ : couponButton_;
    shown->setBackgroundColor(Color::black());
    shown->setTitleColor(Color::white(), ControlState::Normal);
    other->setBackgroundColor(Color(0.5, 0.5, 0.5, 1));
    other->setTitleColor(kResourceSortGrey, ControlState::Normal);
    const double width = pager_->bounds().width();
    View::animate(0.3, [&] {
        // The line's two places are fixed points, 47 and 208, while the pager's offset follows its
        // real width.
        slidLabel_->setFrame(Rect(couponTableShown_ ? 47 : 208, kSortBarHeight - 4, 62, 1));
        pager_->setContentOffset(Point(couponTableShown_ ? 0 : width, 0));
    });
}

void ResoureListViewController::theLastestBtnClicked()
{
    showPage(0);
}

void ResoureListViewController::theMostDownloadBtnClicked()
{
    showPage(1);
    if (!groupbuyLoaded_) {
        // Marked before the request starts, so later showings keep the page as it is. If it is
        // still empty then, a pull-up asks for its first rows.
        groupbuyLoaded_ = true;
        getListData(1, false);
    }
}

void ResoureListViewController::pullUp()
{
    getListData(shownPage(), true);
}

// Works as a switch: a bar that is absent or hidden is opened, a visible one is closed. The bar
// and its background are built on the first opening and reused afterwards.
void ResoureListViewController::searchPage()
{
    const double width = view()->bounds().width();
    if (!searchBar_ || searchBar_->isHidden()) {
        if (!searchBar_) {
            searchBarBG_ = std::make_shared<View>(Rect(0, 0, width, 44));
            searchBarBG_->setBackgroundColor(Color::white());
            searchBar_ = std::make_shared<SearchBar>(Rect(0, 0, width, 44));
            searchBar_->setDelegate(self_.as<SearchBarDelegate>(this));
            // The background is added first so that it lies behind the bar.
            view()->addSubview(searchBarBG_);
            view()->addSubview(searchBar_);
        }
        setRightButton(kCloseSearchTitle);
        // Both start 44 points above the view, outside its clipped bounds, and slide down to the
        // top edge.
        searchBar_->setFrame(Rect(0, -44, width, 44));
        searchBarBG_->setFrame(Rect(0, -44, width, 44));
        searchBar_->setHidden(false);
        searchBarBG_->setHidden(false);
        View::animate(0.25, [this, width] {
            searchBar_->setFrame(Rect(0, 0, width, 44));
            searchBarBG_->setFrame(Rect(0, 0, width, 44));
        });
        searchBar_->becomeFirstResponder();
        return;
    }
    setRightButton(kSearchTitle);
    searchBar_->resignFirstResponder();
    // Every page that shows a search shows its own order again.
    for (size_t page = 0; page < pages_.size(); ++page) {
        // The shown page is asked for again even when it has no keyword. The other page is
        // reloaded only if it holds a search, otherwise it keeps its rows.
        if (pages_[page].keyword.empty() && static_cast<int>(page) != shownPage())
            continue;
        // Cleared before getListData, which would otherwise send the old search again.
        pages_[page].keyword.clear();
        getListData(static_cast<int>(page), false);
    }
    View::animate(
        0.5,
        [this, width] {
            searchBar_->setFrame(Rect(0, -44, width, 44));
            searchBarBG_->setFrame(Rect(0, -44, width, 44));
        },
        [weak = std::weak_ptr<View>(searchBar_), bg = std::weak_ptr<View>(searchBarBG_)](bool) {
            // Hidden only once the bar has slid out, since searchPage takes a hidden bar as
            // closed. The weak pointers let the views go if the screen is released during the
            // animation.
            if (auto bar = weak.lock())
                bar->setHidden(true);
            if (auto back = bg.lock())
                back->setHidden(true);
        });
}

void ResoureListViewController::search(const std::string& text)
{
    // Called for its effect alone: the steps below need the tables and pager that viewDidLoad
    // builds.
    view();
    if (!searchBar_ || searchBar_->isHidden())
        searchPage();
    searchBar_->setText(text);
    // Takes the same way as the keyboard's search key, so the trimming and the blank check apply
    // here too.
    searchBarSearchButtonClicked(*searchBar_);
}

void ResoureListViewController::searchBarSearchButtonClicked(SearchBar& searchBar)
{
    searchBar.resignFirstResponder();
    const std::string text(TextTrim::trimmed(searchBar.text()));
    // A text of blanks only ends here, and the page keeps its rows and any earlier keyword.
    if (text.empty()) {
        AlertView::show(kBlankSearch, "", kBlankSearchButton);
        return;
    }
    // The keyword stays with this page, so pull-ups continue the search until searchPage closes
    // the bar.
    pages_[static_cast<size_t>(shownPage())].keyword = text;
    getListData(shownPage(), false);
}

// Compares addresses, not contents. The result is -1 for a table that is not one of the pages, and
// callers must check it before using it as an index.
int ResoureListViewController::pageOf(const TableView& table) const
{
    for (size_t page = 0; page < pages_.size(); ++page)
        if (pages_[page].table.get() == &table)
            return static_cast<int>(page);
    return -1;
}

int ResoureListViewController::numberOfRowsInSection(TableView& table, int)
{
    const int page = pageOf(table);
    return page < 0 ? 0 : static_cast<int>(rows(page).size());
}

TableViewCell::Ptr ResoureListViewController::cellForRowAtIndexPath(TableView& table, const IndexPath& path)
{
    auto cell = std::dynamic_pointer_cast<StudyResourceCell>(
        table.dequeueReusableCellWithIdentifier(StudyResourceCell::kReuseIdentifier));
    // A new cell is made when the table has none to reuse or the reused one is of another type.
    if (!cell)
        cell = std::make_shared<StudyResourceCell>();
    const int page = pageOf(table);
    // A row asked for after its page dropped its rows keeps its texts.
    if (page >= 0 && path.row >= 0 && path.row < static_cast<int>(rows(page).size()))
        cell->setValue(rows(page)[static_cast<size_t>(path.row)]);
    return cell;
}

double ResoureListViewController::heightForRowAtIndexPath(TableView&, const IndexPath&)
{
    return StudyResourceCell::kHeight;
}

void ResoureListViewController::didSelectRowAtIndexPath(TableView& table, const IndexPath& path)
{
    table.deselectRowAtIndexPath(path, true);
    const int page = pageOf(table);
    if (page < 0 || path.row < 0 || path.row >= static_cast<int>(rows(page).size()))
        return;
    const int resId = rows(page)[static_cast<size_t>(path.row)].res_id;
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::make_shared<ResoureDetailViewController>(std::to_string(resId)), true);
}

void ResoureListViewController::scrollViewDidEndDragging(ScrollView& scrollView, bool)
{
    // The pager reports to this object as well, and its sideways drags must not load rows.
    if (&scrollView == pager_.get())
        return;
    const double offset = scrollView.contentOffset().y;
    const double bottom = scrollView.contentSize().height - scrollView.bounds().height();
    // With 1000 points of content in a table 400 high, bottom is 600: letting go at 620 loads
    // more, at 590 it does not. Content shorter than the table gives a negative bottom, so the
    // tests against 0 keep a pull-down or an unmoved list from asking.
    if (offset != 0 && offset >= 0 && offset >= bottom)
        pullUp();
}

// Reads the pager's offset whichever view came to rest, so a table that stops scrolling just shows
// the current page again.
void ResoureListViewController::scrollViewDidEndDecelerating(ScrollView&)
{
    const double width = pager_->bounds().width();
    if (width <= 0)
        return;
    // Rounds to the nearest page. With a width of 320, offset 320 gives floor(0.5) + 1 = 1 and
    // offset 0 gives floor(-0.5) + 1 = 0. Without floor the cast would cut -0.5 to 0 and yield
    // page 1.
    btnActionShow(static_cast<int>(std::floor((pager_->contentOffset().x - width / 2) / width)) + 1);
}

} // namespace hs
