/*
 * Shows the subscribed topics as a grid and keeps the grid, the tile array and the stored list in
 * step. tileInfoes_ is the shared state: the constructor restores or seeds it, the data source
 * methods draw from it, and addTile and removeTile change it and save it. Its last entry is the
 * add tile, and the index checks here rest on that position rather than on the entry's content. A
 * tap opens a topic's list or the subscription screen, while a long press leads through a
 * confirmation to removeTile. The server's topic list is fetched separately and doesn't affect the
 * tiles.
 */
#include "news/ZXMainViewController.h"

#include "clients/news/ZXHTTPClient.h"
#include "news/ZXListViewController.h"
#include "news/ZXTile.h"
#include "news/ZXTileAddViewController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace hs {

using namespace platform;

namespace {

constexpr const char* kNewsTileCellId = "ZXTileCell";
constexpr int kNewsTileTag = 100;
constexpr const char* kDeleteButtonImage = "close_box";

// These keys are also the stored form of a subscription, read back by the cell, the tap and
// checkState. Renaming one would leave lists already on the device without that value.
Json newsTile(long long id, const char* title, const char* image)
{
    return Json{{"topic_id", id}, {"topic_title", title}, {"image", image}};
}

// Finds the tile by the tag the cell factory gave it; null when no view has the tag or the view is
// of another type, so callers check it.
ZXTile* tileOf(const CollectionViewCell& cell)
{
    return dynamic_cast<ZXTile*>(cell.contentView()->viewWithTag(kNewsTileTag));
}

} // namespace

const std::vector<Json>& ZXMainViewController::allTileInfoes()
{
    static const std::vector<Json> tiles = {newsTile(1002925, "教师风采", "home_icon_zthd.jpg"),
        newsTile(1002946, "每日推荐", "home_icon_cyzn.jpg"),
        newsTile(1002926, "专家栏目", "home_icon_xqjy.jpg"),
        newsTile(1002945, "新闻资讯", "home_icon_jzdg.jpg")};
    return tiles;
}

std::vector<Json> ZXMainViewController::allTableList()
{
    return {newsTile(1002921, "数学", "home_icon_yexd.jpg"), newsTile(1002922, "语文", "home_icon_mzdj.jpg"),
        newsTile(1002923, "英语", "home_icon_yezj.jpg"), newsTile(1002925, "教师风采", "home_icon_zthd.jpg"),
        newsTile(1002926, "专家栏目", "home_icon_xqjy.jpg"),
        newsTile(1002927, "教育百科", "home_icon_jjys.jpg"),
        newsTile(1002937, "孕期早教", "home_icon_wmyq.jpg"),
        newsTile(1002938, "小学教育", "home_icon_xxjy.jpg"),
        newsTile(1002941, "初中教育", "home_icon_czjy.jpg"),
        newsTile(1002942, "高中教育", "home_icon_gzjy.jpg"),
        newsTile(1002945, "新闻资讯", "home_icon_jzdg.jpg"),
        newsTile(1002946, "每日推荐", "home_icon_cyzn.jpg")};
}

// Has no "topic_id", which is why checkState passes over it and addTile would refuse it. The cell
// draws the picture from kAddTileImage, not from this entry.
Json ZXMainViewController::addTileEntry()
{
    return Json{{"Image", kAddTileImage}};
}

ZXMainViewController::ZXMainViewController()
{
    setTitle(kTitle);
    const Json stored = UserDefaults::standard().objectForKey(kSubscriptionKey);
    // A stored list always ends in the add tile; anything else is seeded afresh.
    if (stored.is_array() && !stored.empty() && stored.back().is_object()) {
        tileInfoes_.assign(stored.begin(), stored.end());
        return;
    }
    const auto& defaults = allTileInfoes();
    // The defaults go in backwards: 1002945, 1002926, 1002946, 1002925, then the add tile, five
    // entries in all. They are saved at once, so the next home restores this list instead of
    // seeding again.
    tileInfoes_.assign(defaults.rbegin(), defaults.rend());
    tileInfoes_.push_back(addTileEntry());
    saveTiles();
}

ZXMainViewController::~ZXMainViewController() = default;

void ZXMainViewController::saveTiles() const
{
    UserDefaults::standard().setObject(kSubscriptionKey, Json(tileInfoes_));
}

void ZXMainViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    setTitle(kTitle);
    view()->setBackgroundColor(Color(0.94, 0.94, 0.94, 1));
    CollectionViewFlowLayout layout;
    layout.itemSize = Size(kTileSize, kTileSize);
    layout.minimumLineSpacing = 10;
    layout.minimumInteritemSpacing = 10;
    layout.sectionInset = EdgeInsets{15, 15, 15, 15};
    grid_ = std::make_shared<CollectionView>(view()->bounds(), layout);
    grid_->setBackgroundColor(Color::clear());
    grid_->setAlwaysBounceVertical(true);
    // Builds a cell when the grid needs a new one. The tag is what tileOf looks for later, and the
    // tile takes no touches itself so that they reach the cell and the grid can select it.
    grid_->registerCell(kNewsTileCellId, [] {
        auto cell = std::make_shared<CollectionViewCell>(kNewsTileCellId);
        auto tile = std::make_shared<ZXTile>(Rect(0, 0, kTileSize, kTileSize));
        tile->setTag(kNewsTileTag);
        tile->setUserInteractionEnabled(false);
        cell->contentView()->addSubview(tile);
        // The delete button's picture, which an editing grid would show; the home does not edit.
        auto remove = std::make_shared<ImageView>(Rect(5, 2, 24, 24));
        remove->setImage(Image::named(kDeleteButtonImage));
        remove->setAccessibilityIdentifier("tile-delete");
        remove->setHidden(true);
        cell->contentView()->addSubview(remove);
        return cell;
    });
    auto wode = std::make_shared<Button>(Rect(0, 0, 52, 30), ButtonType::Custom);
    wode->setTitle(kWoDeTitle, ControlState::Normal);
    wode->setTitleColor(Color::white(), ControlState::Normal);
    wode->titleLabel()->setFont(Font::systemFont(15));
    wode->setAccessibilityIdentifier("wode");
    wode->addTarget(this, &ZXMainViewController::tapWoDe, ControlEvent::TouchUpInside);
    navigationItem().setRightBarButtonItem(BarButtonItem::withCustomView(wode));
    grid_->setDataSource(sharedAs<ZXMainViewController>());
    grid_->setDelegate(sharedAs<ZXMainViewController>());
    view()->addSubview(grid_);
    getDataList();
}

void ZXMainViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    // addTile changes only the array, so the grid catches up here before it is seen again.
    if (tilesChanged_)
        grid_->reloadData();
}

void ZXMainViewController::viewDidAppear(bool animated)
{
    HuoDongBaseVC::viewDidAppear(animated);
    // The grid was sized from the view's bounds at load time, which may differ from those once the
    // view is on screen.
    grid_->setFrame(view()->bounds());
}

void ZXMainViewController::tapWoDe()
{
    NavigationController* stack = navigationController();
    if (isPresent_ || !stack || stack->presentingViewController()) {
        dismissViewController(true);
        return;
    }
    // Pushed in a tab: back to the tab's first screen, so the tab never
    // shows a blank page with its whole stack gone.
    stack->popToRootViewController(true);
}

// Follows isPresent_ alone, unlike tapWoDe, which also looks at the navigation stack. Whoever
// presents this home must therefore call setIsPresent(true).
void ZXMainViewController::onBack()
{
    if (isPresent_) {
        dismissViewController(true);
        return;
    }
    HuoDongBaseVC::onBack();
}

bool ZXMainViewController::addTile(const Json& entry)
{
    if (!jsonFind(entry, "topic_id"))
        return false;
    tilesChanged_ = true;
    // Inserting before the last entry keeps the add tile at the end: with five entries the new one
    // gets index 4 and the add tile moves to 5. An empty array has no last entry to step back
    // from, so the entry simply goes in.
    tileInfoes_.insert(tileInfoes_.empty() ? tileInfoes_.end() : tileInfoes_.end() - 1, entry);
    saveTiles();
    return true;
}

bool ZXMainViewController::checkState(long long topicId) const
{
    for (const auto& entry : tileInfoes_)
        if (jsonFind(entry, "topic_id") && jsonInt(entry, "topic_id") == topicId)
            return true;
    return false;
}

void ZXMainViewController::getDataList()
{
    topicSlot_.start([&](auto done) { return ZXHTTPClient::sharedClient().getTopicList(std::move(done)); },
        [this](ServiceResult<std::optional<NewsTableModel>> result) {
            // Kept, not shown; a failure or a reply that does not map keeps the last one.
            if (result && result.value()) {
                // The count is logged before the model is moved into topicList_; after the move
                // the result no longer holds it.
                Log::line("result  = " + std::to_string(result.value()->msglist.size()) + " topics");
                topicList_ = std::move(result.value());
            }
        });
}

int ZXMainViewController::numberOfItemsInSection(CollectionView&, int)
{
    return static_cast<int>(tileInfoes_.size());
}

CollectionViewCell::Ptr ZXMainViewController::cellForItemAtIndexPath(
    CollectionView& grid, const IndexPath& path)
{
    auto cell = grid.dequeueReusableCell(kNewsTileCellId, path);
    auto* tile = tileOf(*cell);
    const size_t index = static_cast<size_t>(path.row);
    if (!tile || index >= tileInfoes_.size())
        return cell;
    // With five entries, indexes 0 to 3 are topics and 4 is the add tile. Cells are reused between
    // the two kinds, so both branches set the caption's visibility, the picture and the
    // identifier.
    if (index + 1 < tileInfoes_.size()) {
        const Json& entry = tileInfoes_[index];
        tile->titleLabel()->setHidden(false);
        tile->titleLabel()->setText(jsonText(entry, "topic_title"));
        tile->imageView()->setImage(Image::named(jsonText(entry, "image")));
        cell->setAccessibilityIdentifier("tile-" + jsonText(entry, "topic_id"));
        // Attached once per tile: a second recognizer on a reused cell would ask the same question
        // twice. A cell that later shows the add tile keeps its press, and the handler turns that
        // down by position.
        if (!tile->longPressGesture()) {
            auto press = std::make_shared<LongPressGestureRecognizer>();
            press->addTarget(this, &ZXMainViewController::handleLongPressTileGesture);
            cell->addTouchInterceptor(press);
            tile->setLongPressGesture(press);
        }
    } else {
        tile->titleLabel()->setHidden(true);
        tile->imageView()->setImage(Image::named(kAddTileImage));
        cell->setAccessibilityIdentifier("tile-add");
    }
    return cell;
}

void ZXMainViewController::didSelectItemAtIndexPath(CollectionView& grid, const IndexPath& path)
{
    grid.deselectItemAtIndexPath(path, false);
    const size_t index = static_cast<size_t>(path.row);
    if (index >= tileInfoes_.size())
        return;
    auto* stack = navigationController();
    if (!stack)
        return;
    if (index + 1 < tileInfoes_.size()) {
        const Json& entry = tileInfoes_[index];
        auto list = std::make_shared<ZXListViewController>();
        list->setCid(jsonInt(entry, "topic_id"));
        list->setTitle(jsonText(entry, "topic_title"));
        stack->pushViewController(list, true);
        return;
    }
    // The subscription screen gets this home along with the full topic list, so what it adds
    // through addTile lands in this array.
    auto add = std::make_shared<ZXTileAddViewController>();
    add->setZxMainViewController(sharedAs<ZXMainViewController>());
    add->setArrayList(allTableList());
    stack->pushViewController(add, true);
}

void ZXMainViewController::handleLongPressTileGesture(GestureRecognizer& gesture)
{
    // A long press reports several states as it goes on; acting on the first alone gives one
    // question per press.
    if (gesture.state() != GestureRecognizerState::Began)
        return;
    auto at = grid_->indexPathForItemAtPoint(gesture.locationInView(grid_.get()));
    // No item lies under the finger in the gaps between tiles, and the add tile can't be
    // unsubscribed: with five entries, row 4 gives 4 + 1 = 5 and is refused.
    if (!at || at->row < 0 || static_cast<size_t>(at->row) + 1 >= tileInfoes_.size())
        return;
    const size_t index = static_cast<size_t>(at->row);
    // A copy, because the array may change while the question is up and a reference into it could
    // then dangle.
    const Json entry = tileInfoes_[index];
    auto weak = std::weak_ptr<ZXMainViewController>(sharedAs<ZXMainViewController>());
    // Despite its name, kUnsubscribeFormat is plain text with the topic's title appended. The
    // handler holds the home weakly, so an answer given after the home is gone does nothing.
    AlertView::show("", kUnsubscribeFormat + jsonText(entry, "topic_title"), "取消", {"确认"},
        [weak, index, entry](AlertView& alert, int button) {
            auto self = weak.lock();
            if (!self || button != alert.firstOtherButtonIndex())
                return;
            // The tile asked about, where it stands now.
            size_t at = index;
            // The remembered index counts only while it still holds an equal entry. If an earlier
            // tile has gone, the entry from index 3 is found at 2; if it has gone itself, nothing
            // is removed.
            if (at >= self->tileInfoes_.size() || self->tileInfoes_[at] != entry) {
                auto found = std::find(self->tileInfoes_.begin(), self->tileInfoes_.end(), entry);
                if (found == self->tileInfoes_.end())
                    return;
                at = static_cast<size_t>(found - self->tileInfoes_.begin());
            }
            self->removeTile(at);
        });
}

void ZXMainViewController::removeTile(size_t index)
{
    // Written as index + 1 so that an empty array is handled too: size() - 1 would wrap around to
    // a huge number. The last entry, the add tile, is never erased.
    if (index + 1 >= tileInfoes_.size())
        return;
    tileInfoes_.erase(tileInfoes_.begin() + static_cast<std::ptrdiff_t>(index));
    // The entry has to leave the array first, since the grid takes its item count from
    // numberOfItemsInSection and that must already be one lower.
    grid_->deleteItemsAtIndexPaths({IndexPath{0, static_cast<int>(index)}}, CollectionItemAnimation::Fade);
    saveTiles();
}

} // namespace hs
