#pragma once
// One grabbed ticket: the event's picture, name, bill and, for an event that
// needed no grabbing, "已兑换". A reused cell shows only what its new ticket gives.
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class ActInfo_sq;

class MyTicketCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "myTicketcell";
    static constexpr const char* kPlaceholderImage = "app_stub_image.png";
    static constexpr const char* kExchangedText = "已兑换";
    // The status label's own text, for tickets still to be used.
    static constexpr const char* kUnusedText = "未兑换";

    MyTicketCell();

    void configCell(const ActInfo_sq& info);
    void prepareForReuse() override;

    std::shared_ptr<platform::ImageView> imageVC;
    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::Label> billLabel;
    std::shared_ptr<platform::Label> statusLabel;
};

} // namespace hs
