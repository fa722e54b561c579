#pragma once
// One comment on a moment: the commenter's head, name, text and time ("null"
// for a null value). A reused cell drops the last comment's head.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class MomentcomsInfo_sq;

class JCSJDetaiCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "jcsjDetailCell";
    static constexpr const char* kHeadImage = "avatar_0.png";
    static constexpr double kHeight = 62;

    JCSJDetaiCell();

    void configCell(const MomentcomsInfo_sq& info);
    void prepareForReuse() override;

    std::shared_ptr<platform::ImageView> iconIV;
    std::shared_ptr<platform::Label> nameLabel;
    std::shared_ptr<platform::Label> contentLabel;
    std::shared_ptr<platform::Label> timeLabel;
};

} // namespace hs
