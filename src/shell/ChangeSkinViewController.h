#pragma once
// The skin chooser, shown in its own navigation controller, presented modally.
// The three skin buttons preview a skin on this screen's bar only; the save
// button stores it for the current user, posts "kChangeSkin" and closes.
#include "screenkit/Skin.h"
#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
} // namespace platform

namespace hs {

class DailyDrawHook;

class ChangeSkinViewController : public platform::ViewController {
public:
    static constexpr const char* kTitle = "换肤";
    static constexpr const char* kDrawPageCode = "37";
    static constexpr const char* kBlueTitle = "蓝色";
    static constexpr const char* kYellowTitle = "黄色";
    static constexpr const char* kGreenTitle = "绿色";
    static constexpr const char* kSaveTitle = "保存";

    ChangeSkinViewController();
    ~ChangeSkinViewController() override;

    // Check marks of skins 1, 2, 3 and the background.
    std::shared_ptr<platform::ImageView> blue_s;
    std::shared_ptr<platform::ImageView> yellow_s;
    std::shared_ptr<platform::ImageView> green_s;
    std::shared_ptr<platform::ImageView> bg;

    // Actions: choose and preview skin 1, 2 or 3; save; leave without saving.
    void bule();
    void yellow();
    void green();
    void changeSkin(); // preview of the chosen number
    void saveSkin(); // the save action
    void onBack();
    void backPage();

    const std::string& chosenNumber() const { return chosen_; }
    const Skin::Images& chosenImages() const { return images_; }
    const std::shared_ptr<DailyDrawHook>& dailyDraw() const { return draw_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    std::shared_ptr<platform::Button> skinButton(const std::string& title, const std::string& image, double x,
        void (ChangeSkinViewController::*action)());

    std::string chosen_;
    Skin::Images images_;
    std::shared_ptr<DailyDrawHook> draw_;
};

} // namespace hs
