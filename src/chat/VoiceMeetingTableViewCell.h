#pragma once
// A row of the voice parents' meeting list: the group's icon by its size, its
// name with the member count, and its description, under a thin separator.
#include "clients/chat/IMClientGroupItem.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
class View;
} // namespace platform

namespace hs {

class VoiceMeetingTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kLargeGroupIcon = "newsms_icon1"; // 100 members or more
    static constexpr const char* kMiddleGroupIcon = "newsms_icon3"; // 50 to 99
    static constexpr const char* kSmallGroupIcon = "newsms_icon2"; // fewer
    static constexpr const char* kTitleFormat = "%@(%@人)";

    explicit VoiceMeetingTableViewCell(std::string reuseIdentifier = {});
    ~VoiceMeetingTableViewCell() override;

    // The group shown; freshLayout() fills the views from it.
    void setItem(const IMClientGroupItem& item) { item_ = item; }
    const IMClientGroupItem& item() const { return item_; }
    void freshLayout();

    // The icon of a group of `count` members (a text that is no number counts 0).
    static const char* iconNameFor(const std::string& count);

    const std::shared_ptr<platform::ImageView>& iconImageView() const { return iconImageView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& textlabel() const { return textlabel_; }

private:
    void viewLayout();

    std::shared_ptr<platform::ImageView> iconImageView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Label> textlabel_;
    std::shared_ptr<platform::View> lineview_;
    IMClientGroupItem item_;
};

} // namespace hs
