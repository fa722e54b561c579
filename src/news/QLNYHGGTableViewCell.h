#pragma once
// A row of the offers list: the offer's picture, title and time.
#include "clients/news/QLNYHGGModel.h"

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class QLNYHGGTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kIdentifier = "cell";
    static constexpr double kHeight = 60;

    QLNYHGGTableViewCell();

    void fill(const QLNYHGGModel& offer);

    const std::shared_ptr<platform::ImageView>& msgImg() const { return msgImg_; }
    const std::shared_ptr<platform::Label>& msgTitle() const { return msgTitle_; }
    const std::shared_ptr<platform::Label>& msgTime() const { return msgTime_; }

private:
    std::shared_ptr<platform::ImageView> msgImg_;
    std::shared_ptr<platform::Label> msgTitle_;
    std::shared_ptr<platform::Label> msgTime_;
    // The last picture asked for failed to come (a new fill asks again).
    std::shared_ptr<bool> pictureFailed_ = std::make_shared<bool>(false);
};

} // namespace hs
