#pragma once
// The common part of the partner screens: the title, a back button
// ("title_btn_back", 25 by 25) that returns to the root of the stack (past a
// binding screen that opened the page), a white page and, when a page code is
// given, the daily lucky draw over the content.
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <string>

namespace hs {

class DailyDrawHook;

class PartnerPageScreen : public HuoDongBaseVC {
public:
    static constexpr const char* kBackImage = "title_btn_back";

    ~PartnerPageScreen() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Back to the root of the navigation stack, animated.
    void onBack() override;

    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

protected:
    // `drawPageCode` "" carries no draw.
    PartnerPageScreen(std::string title, std::string drawPageCode);
    // The content's frame: under the bars, the screen's width.
    static platform::Rect contentFrame();
    // Adds the content, below the draw's box.
    virtual void addContent() = 0;

private:
    std::string title_;
    std::shared_ptr<DailyDrawHook> draw_;
};

} // namespace hs
