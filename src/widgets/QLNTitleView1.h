#pragma once
// Subject header cell of the score grid (50 × 60): an editable subject name
// and a delete button. It reports the name when editing ends and the delete
// tap; the screen changes its lists. `point` is the cell's grid position.
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Button;
}

namespace hs {

class QLNTitleView1;

class QLNTitleView1Delegate {
public:
    virtual ~QLNTitleView1Delegate() = default;
    virtual void textNameTouch(QLNTitleView1& /*view*/, platform::TextField& /*field*/) { }
    virtual void textNameDelete(QLNTitleView1& /*view*/) { }
};

class QLNTitleView1 : public platform::View, public platform::TextFieldDelegate {
public:
    explicit QLNTitleView1(const platform::Rect& frame = platform::Rect(0, 0, 50, 60));
    ~QLNTitleView1() override;

    platform::Point point;

    const std::shared_ptr<platform::TextField>& kemuTextField() const { return kemuTextField_; }
    const std::shared_ptr<platform::Button>& kemuButton() const { return kemuButton_; }
    const platform::View::Ptr& line1() const { return line1_; }
    const platform::View::Ptr& line2() const { return line2_; }
    // Not owned.
    void setDelegate(std::weak_ptr<QLNTitleView1Delegate> delegate) { delegate_ = std::move(delegate); }

    void deleteTapped();
    void textFieldDidEndEditing(platform::TextField& field) override;
    bool textFieldShouldReturn(platform::TextField& field) override;

private:
    std::shared_ptr<platform::TextField> kemuTextField_;
    std::shared_ptr<platform::Button> kemuButton_;
    platform::View::Ptr line1_;
    platform::View::Ptr line2_;
    std::weak_ptr<QLNTitleView1Delegate> delegate_;
    std::shared_ptr<int> fieldAnchor_ = std::make_shared<int>(0);
};

} // namespace hs
