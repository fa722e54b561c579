/*
 * Holds the album list in tablist_, turns it into cells, and stores a chosen album for the pages
 * that read "aid" and "aidname".
 */
#include "community/CommunityAlbumsGrid.h"

#include "platform/foundation/UserDefaults.h"

namespace hs {

int CommunityAlbumsGrid::numberOfCellsInGridView(FlipGridView&)
{
    return static_cast<int>(tablist_.size());
}

std::shared_ptr<FlipGridViewCell> CommunityAlbumsGrid::gridViewCellAtIndex(FlipGridView&, int index)
{
    if (index < 0 || index >= static_cast<int>(tablist_.size()))
        return pictureCell("", "", false);
    const AlbumInfo_sq& album = tablist_[static_cast<size_t>(index)];
    return pictureCell(album.name, album.url, coverPlaceholder_);
}

void CommunityAlbumsGrid::RefreshGrid()
{
    if (upload_)
        return;
    // Set before load(), whose reply has to clear it again; otherwise further pull-downs would be
    // ignored.
    upload_ = true;
    load();
}

bool CommunityAlbumsGrid::chooseAlbum(int index)
{
    // With three albums, index 3 is refused and the stored album stays as it was.
    if (index < 0 || index >= static_cast<int>(tablist_.size()))
        return false;
    const AlbumInfo_sq& album = tablist_[static_cast<size_t>(index)];
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("aid", album.aid);
    defaults.setString("aidname", album.name);
    return true;
}

} // namespace hs
