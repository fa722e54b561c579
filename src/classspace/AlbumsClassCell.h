#pragma once
// One album row of the album list: the cover ("albumfolder" until it has
// come), the name (in class mode "<owner>的<name>") and the number of photos
// ("12张"). A reused cell shows only what its new album gives.
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

struct CommunityAlbumRecord;

class AlbumsClassCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "AlbumsClassCellIdentifier";
    static constexpr const char* kPlaceholderImage = "albumfolder";
    static constexpr double kRowHeight = 70;

    AlbumsClassCell();

    // The name an album shows in a row and as the title of its grid.
    static std::string displayName(const CommunityAlbumRecord& album, bool isClassAlbums);
    void configCellWithModel(const CommunityAlbumRecord& album, bool isClassAlbums);

    const std::shared_ptr<platform::ImageView>& coverImageView() const { return cover_; }
    const std::shared_ptr<platform::Label>& nameLabel() const { return name_; }
    const std::shared_ptr<platform::Label>& countLabel() const { return count_; }

private:
    std::shared_ptr<platform::ImageView> cover_;
    std::shared_ptr<platform::Label> name_;
    std::shared_ptr<platform::Label> count_;
};

} // namespace hs
