#pragma once
// "<class>相册": the albums of the current class as a grid; the album chosen
// becomes the upload's album ("aid", "aidname") and the page closes.
#include "community/CommunityAlbumsGrid.h"

#include "core/RequestSlot.h"

namespace hs {

class ChangeAlbum_sqViewController : public CommunityAlbumsGrid {
public:
    ChangeAlbum_sqViewController() : CommunityAlbumsGrid(false) { }

    void viewDidLoad() override;
    void onBack() override;
    void gridViewDidSelectCell(FlipGridView&, FlipGridViewCell&, int index) override;

protected:
    void load() override;

private:
    void reload();

    RequestSlot load_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
