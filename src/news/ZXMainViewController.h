#pragma once
// "教育资讯": the subscribed news topics as a grid of tiles, the add tile last.
// A tile opens its topic's article list, the add tile the subscription screen,
// and a long press on a tile offers to unsubscribe it. The subscription lives
// on the device only ("subscribe_zixun", the list of tiles in display order
// with the add tile last), written at every change; the first home seeds it.
// The home also asks the server for its topic list and keeps what maps.
#include "clients/news/NewsTableModel.h"
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include "platform/foundation/Json.h"
#include "platform/ui/CollectionView.h"

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class GestureRecognizer;
}

namespace hs {

class ZXMainViewController : public HuoDongBaseVC,
                             public platform::CollectionViewDataSource,
                             public platform::CollectionViewDelegate {
public:
    static constexpr const char* kTitle = "教育资讯";
    static constexpr const char* kSubscriptionKey = "subscribe_zixun";
    static constexpr const char* kAddTileImage = "topicgrid_add_n";
    static constexpr const char* kUnsubscribeFormat = "是否取消订阅";
    static constexpr const char* kWoDeTitle = "我的";
    static constexpr double kTileSize = 140;

    // The four default tiles and the twelve topics one may subscribe to.
    static const std::vector<platform::Json>& allTileInfoes();
    static std::vector<platform::Json> allTableList();
    static platform::Json addTileEntry();

    ZXMainViewController();
    ~ZXMainViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

    // Presented (its back button dismisses) or pushed (it pops).
    void setIsPresent(bool present) { isPresent_ = present; }
    bool isPresent() const { return isPresent_; }
    void onBack() override;
    // The "我的" button: a presented home closes; a pushed one goes back to
    // its tab's first screen.
    void tapWoDe();

    // Inserts the entry before the add tile (shown at the next appearance);
    // false for an entry without "topic_id".
    bool addTile(const platform::Json& entry);
    // Kept for the tile grid's editing, which is never switched on: changes nothing.
    bool delTile(const platform::Json&) { return true; }
    // Whether a tile of the topic is subscribed.
    bool checkState(long long topicId) const;
    void getDataList();
    void handleLongPressTileGesture(platform::GestureRecognizer& gesture);

    const std::vector<platform::Json>& tileInfoes() const { return tileInfoes_; }
    const std::shared_ptr<platform::CollectionView>& gridView() const { return grid_; }
    const std::optional<NewsTableModel>& topicList() const { return topicList_; }

    int numberOfItemsInSection(platform::CollectionView&, int section) override;
    platform::CollectionViewCell::Ptr cellForItemAtIndexPath(
        platform::CollectionView& grid, const platform::IndexPath& path) override;
    void didSelectItemAtIndexPath(platform::CollectionView& grid, const platform::IndexPath& path) override;

private:
    void saveTiles() const;
    void removeTile(size_t index);

    std::vector<platform::Json> tileInfoes_;
    std::shared_ptr<platform::CollectionView> grid_;
    bool tilesChanged_ = false;
    bool isPresent_ = false;
    std::optional<NewsTableModel> topicList_;
    RequestSlot topicSlot_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
