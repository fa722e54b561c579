#pragma once
// The grids of the current class's albums (the album list and the album
// choice): one cell per album with its cover and name, a pull-down that loads
// again unless a load runs, and the choice of an album as the current one.
#include "community/CommunityAlbumGrid.h"

#include "clients/community/AlbumInfo_sq.h"

#include <vector>

namespace hs {

class CommunityAlbumsGrid : public CommunityAlbumGrid {
public:
    const std::vector<AlbumInfo_sq>& albums() const { return tablist_; }

    int numberOfCellsInGridView(FlipGridView&) override;
    std::shared_ptr<FlipGridViewCell> gridViewCellAtIndex(FlipGridView&, int index) override;
    void RefreshGrid() override;

protected:
    explicit CommunityAlbumsGrid(bool coverPlaceholder) : coverPlaceholder_(coverPlaceholder) { }
    virtual void load() = 0;
    // Stores the album at `index` as the current one ("aid", "aidname"); false past the list.
    bool chooseAlbum(int index);

    std::vector<AlbumInfo_sq> tablist_;

private:
    bool coverPlaceholder_;
};

} // namespace hs
