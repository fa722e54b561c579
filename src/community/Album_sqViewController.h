#pragma once
// The albums of the current class as a grid of covers with their names. An
// album chosen becomes the current one ("aid", "aidname") and its photos open.
#include "community/CommunityAlbumGrid.h"

#include "clients/community/AlbumInfo_sq.h"
#include "core/RequestSlot.h"

#include <vector>

namespace hs {

class Album_sqViewController : public CommunityAlbumGrid {
public:
    static constexpr const char* kTitle = "相册";
    static constexpr const char* kEmpty = "此班级暂无相册";
    static constexpr const char* kAlbumListChangedNotification = "AlbumListChangedNotification";

    void viewDidLoad() override;

    int numberOfCellsInGridView(FlipGridView&) override;
    std::shared_ptr<FlipGridViewCell> gridViewCellAtIndex(FlipGridView&, int index) override;
    void RefreshGrid() override;
    void gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index) override;

    const std::vector<AlbumInfo_sq>& albums() const { return tablist_; }
    void onBack() override;

private:
    void getListData();
    void gotoShowList(const std::vector<AlbumInfo_sq>& albums);

    std::vector<AlbumInfo_sq> tablist_;
    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
