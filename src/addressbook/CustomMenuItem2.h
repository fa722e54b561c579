/*
 * Declares a fixed-size menu view and the interface through which it reports a press. The view
 * does not keep its delegate alive, so the owner must. The index passed to pressBtn() is all the
 * delegate learns.
 */
#pragma once
// The timetable screen's editor menu: "模板编辑" tells the delegate 0, "课程编辑" 1.
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Button;
} // namespace platform

namespace hs {

class CustomMenuItem2Delegate {
public:
    virtual ~CustomMenuItem2Delegate() = default;
    virtual void pressBtn(int index) = 0;
};

class CustomMenuItem2 : public platform::View {
public:
    static constexpr double kWidth = 120;
    // Shared equally by the two buttons, so changing it resizes both.
    static constexpr double kHeight = 88;
    static constexpr const char* kTemplateTitle = "模板编辑";
    static constexpr const char* kDayTitle = "课程编辑";

    CustomMenuItem2();
    ~CustomMenuItem2() override;

    void setDelegate(std::weak_ptr<CustomMenuItem2Delegate> delegate) { delegate_ = std::move(delegate); }
    void pressButton1();
    void pressButton2();

private:
    std::shared_ptr<platform::Button> button1_;
    std::shared_ptr<platform::Button> button2_;
    std::weak_ptr<CustomMenuItem2Delegate> delegate_;
};

} // namespace hs
