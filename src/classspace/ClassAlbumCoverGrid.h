#pragma once
// The albums of the stored class "classid" as covers with their names, the
// first-generation album grid's and the album chooser's common part; a chosen
// album is stored under "aid" and "aidname".
#include "classspace/TerminalAlbumGrid.h"
#include "clients/classspace/AlbumInfo.h"

namespace hs {

class ClassAlbumCoverGrid : public TerminalAlbumGrid<AlbumInfo> {
public:
    std::shared_ptr<FlipGridViewCell> gridViewCellAtIndex(FlipGridView& grid, int index) override;
    const std::vector<AlbumInfo>& albums() const { return records(); }

protected:
    platform::HttpRequestOperation::Ptr requestPage(const std::string& cursor, AlbumClient::Reply<Page> done) override;
    std::string cursorAfter(const AlbumInfo& album) const override { return album.aid; }
    // Stores the album of a tapped cell; false outside the list.
    bool storeChoice(int index);
};

} // namespace hs
