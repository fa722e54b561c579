#pragma once
// The result overlay of the daily lucky draw (200 by 250 points): the card, a
// face, the prize picture, the draw's text, the draws left today, a confirm
// button and a button to the activity rules. The host fills the pictures and
// texts per result and is the delegate of both buttons.
#include "widgets/draw/MojinDeleagte.h"
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class MoJinInfoView : public platform::View {
public:
    static constexpr double kWidth = 200;
    static constexpr double kHeight = 250;
    static constexpr const char* kHeadImage = "laughing.png";
    static constexpr const char* kExplanationImage = "Huodong_explanation.png";
    static constexpr const char* kTodayTimesImage = "todayTimes.png";
    static constexpr const char* kConfirmImage = "MoJing_Queding.png";

    explicit MoJinInfoView(const platform::Rect& frame);

    std::shared_ptr<platform::ImageView> BGImageView;
    std::shared_ptr<platform::ImageView> headImageView;
    std::shared_ptr<platform::ImageView> detailImageView;
    std::shared_ptr<platform::Label> label;
    std::shared_ptr<platform::Button> explanationBtn;
    std::shared_ptr<platform::Label> todayTimesLabel;
    std::shared_ptr<platform::Button> confirmBtn;
    std::shared_ptr<platform::ImageView> leftTimesIV;

    void setDelegate(std::weak_ptr<MojinDeleagte> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<MojinDeleagte> delegate() const { return delegate_.lock(); }

    void explanationBtnDown();
    void confirmBtnDown();

private:
    std::weak_ptr<MojinDeleagte> delegate_;
};

} // namespace hs
