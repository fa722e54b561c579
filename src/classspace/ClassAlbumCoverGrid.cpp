/*
 * Fills a paged grid with the albums of one class: the stored class id goes out with each page
 * request, each record becomes a picture cell, and a chosen album ends up in the user defaults.
 */
#include "classspace/ClassAlbumCoverGrid.h"

#include "platform/foundation/UserDefaults.h"

namespace hs {

platform::HttpRequestOperation::Ptr ClassAlbumCoverGrid::requestPage(
    const std::string& cursor, AlbumClient::Reply<Page> done)
{
    return AlbumClient::sharedClient().getalbums(cursor, TerminalAlbumLook::kPageSize,
        platform::UserDefaults::standard().stringForKey("classid"), std::move(done));
}

std::shared_ptr<FlipGridViewCell> ClassAlbumCoverGrid::gridViewCellAtIndex(FlipGridView&, int index)
{
    const AlbumInfo& album = tablist_.at(static_cast<size_t>(index));
    return TerminalAlbumLook::pictureCell(album.name, album.url);
}

bool ClassAlbumCoverGrid::storeChoice(int index)
{
    const AlbumInfo* album = recordAt(index);
    // Without a record at this index both stored values stay as they were.
    if (!album)
        return false;
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("aid", album->aid);
    defaults.setString("aidname", album->name);
    return true;
}

} // namespace hs
