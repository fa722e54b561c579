#pragma once
// Score cell of the score grid (50 × 40): an editable score on the decimal
// pad, reported when editing ends (unchecked: the screen stores the text).
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>

namespace hs {

class QLNTitleView3;

class QLNTitleView3Delegate {
public:
    virtual ~QLNTitleView3Delegate() = default;
    virtual void textScoreTouch(QLNTitleView3& /*view*/, platform::TextField& /*field*/) { }
};

class QLNTitleView3 : public platform::View, public platform::TextFieldDelegate {
public:
    explicit QLNTitleView3(const platform::Rect& frame = platform::Rect(0, 0, 50, 40));
    ~QLNTitleView3() override;

    platform::Point point;

    const std::shared_ptr<platform::TextField>& countTextField() const { return countTextField_; }
    const platform::View::Ptr& line1() const { return line1_; }
    const platform::View::Ptr& line2() const { return line2_; }
    // Not owned.
    void setDelegate(std::weak_ptr<QLNTitleView3Delegate> delegate) { delegate_ = std::move(delegate); }

    void textFieldDidEndEditing(platform::TextField& field) override;
    bool textFieldShouldReturn(platform::TextField& field) override;

private:
    std::shared_ptr<platform::TextField> countTextField_;
    platform::View::Ptr line1_;
    platform::View::Ptr line2_;
    std::weak_ptr<QLNTitleView3Delegate> delegate_;
    std::shared_ptr<int> fieldAnchor_ = std::make_shared<int>(0);
};

} // namespace hs
