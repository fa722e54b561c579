#pragma once
// The albums of the current class as a grid of covers with their names. An
// album chosen becomes the current one ("aid", "aidname") and its photos open.
#include "community/CommunityAlbumsGrid.h"

#include "core/RequestSlot.h"

namespace hs {

class Album_sqViewController : public CommunityAlbumsGrid {
public:
    static constexpr const char* kTitle = "相册";
    static constexpr const char* kEmpty = "此班级暂无相册";

    Album_sqViewController() : CommunityAlbumsGrid(true) { }

    void viewDidLoad() override;
    void gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index) override;
    void onBack() override;

protected:
    void load() override { getListData(); }

private:
    void getListData();
    void gotoShowList(const std::vector<AlbumInfo_sq>& albums);

    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
