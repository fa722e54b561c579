#pragma once
// Student name cell of the score grid (70 × 40); the screen writes the name.
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Label;
}

namespace hs {

class QLNTitleView2 : public platform::View {
public:
    explicit QLNTitleView2(const platform::Rect& frame = platform::Rect(0, 0, 70, 40));
    ~QLNTitleView2() override;

    platform::Point point;

    const std::shared_ptr<platform::Label>& nameLabel() const { return nameLabel_; }
    const platform::View::Ptr& line1() const { return line1_; }
    const platform::View::Ptr& line2() const { return line2_; }

private:
    std::shared_ptr<platform::Label> nameLabel_;
    platform::View::Ptr line1_;
    platform::View::Ptr line2_;
};

} // namespace hs
