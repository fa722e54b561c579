#pragma once
// A simpler chat-list row (image, name, recent message, time) that no screen
// uses; it makes its image and name views without placing them in the row.
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class IMTableViewCell : public platform::TableViewCell {
public:
    explicit IMTableViewCell(std::string reuseIdentifier = {});
    ~IMTableViewCell() override;

    const std::shared_ptr<platform::ImageView>& image() const { return image_; }
    const std::shared_ptr<platform::Label>& name() const { return name_; }
    // Never created.
    const std::shared_ptr<platform::Label>& resentMessage() const { return resentMessage_; }
    const std::shared_ptr<platform::Label>& time() const { return time_; }

private:
    std::shared_ptr<platform::ImageView> image_;
    std::shared_ptr<platform::Label> name_;
    std::shared_ptr<platform::Label> resentMessage_;
    std::shared_ptr<platform::Label> time_;
};

} // namespace hs
