#pragma once
// A row of the activity notices: title, the first paragraph of the content as
// plain text, the date and the notice's picture.
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class NoticesInfo_sq;

class HuoDongCell : public platform::TableViewCell {
public:
    static constexpr const char* kIdentifier = "Huodongcell";
    static constexpr double kRowHeight = 78;

    explicit HuoDongCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        std::string reuseIdentifier = kIdentifier);
    ~HuoDongCell() override;

    void configCell(const NoticesInfo_sq& notice);
    // The background stays clear whatever the selection.
    void setSelected(bool selected, bool animated = false) override;

    // The text between the first "<p>" and the first "</p>" after it (the whole
    // content when it holds no such paragraph), without "&nbsp;" and "<br />".
    static std::string firstParagraph(const std::string& content);

    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::Label> detailLabel;
    std::shared_ptr<platform::Label> timeLabel;
    std::shared_ptr<platform::ImageView> imageIV;
};

} // namespace hs
