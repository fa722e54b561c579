#pragma once
// The album chooser of the upload page: the first 20 albums of the stored class
// as a grid of covers with their names; a tap stores the album under "aid" and
// "aidname" and closes the chooser, "返回" closes it changing nothing, and the
// refresh button redraws the albums held without asking again. The chooser
// never pages: both pulls only end.
#include "classspace/ClassAlbumCoverGrid.h"

namespace hs {

class ChangeAlbumViewController : public ClassAlbumCoverGrid {
public:
    static constexpr const char* kBackTitle = "返回";

    ChangeAlbumViewController();
    ~ChangeAlbumViewController() override;

    void viewDidLoad() override;

    // Redraws the grid from the albums held.
    void reload() { LoadDataFinished(); }

    void RefreshGrid() override { LoadDataFinished(); }
    void loadMoreForGrid() override { LoadDataFinished(); }
    void gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index) override;

    bool isBusy() const { return isLoading(); }

protected:
    std::string emptyText() const override { return ""; }
};

} // namespace hs
