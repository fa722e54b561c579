/*
 * Builds the overlay's subviews once, in the constructor, and forwards its two button presses to
 * the delegate. The background, prize picture, text and count start without content, which the
 * host sets through the public members. The delegate is held weakly, so presses do nothing once it
 * is gone.
 */
#include "widgets/draw/MoJinInfoView.h"

#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

MoJinInfoView::MoJinInfoView(const Rect& frame) : View(frame)
{
    // Only the background follows the frame's size; the other rectangles are fixed for a 200 by
    // 250 layout.
    BGImageView = std::make_shared<ImageView>(Rect(0, 0, frame.width(), frame.height()));
    addSubview(BGImageView);

    headImageView = std::make_shared<ImageView>(Rect(8, 2, 51, 40));
    headImageView->setImage(Image::named(kHeadImage));
    addSubview(headImageView);

    explanationBtn = std::make_shared<Button>(Rect(128, 10, 60, 25), ButtonType::Custom);
    explanationBtn->setImage(Image::named(kExplanationImage));
    explanationBtn->addTarget(this, &MoJinInfoView::explanationBtnDown, ControlEvent::TouchUpInside);
    addSubview(explanationBtn);

    detailImageView = std::make_shared<ImageView>(Rect(53, 54, 96, 96));
    addSubview(detailImageView);

    label = std::make_shared<Label>(Rect(0, 152, 200, 30));
    label->setNumberOfLines(0);
    label->setTextAlignment(TextAlignment::Center);
    label->setFont(Font::systemFont(11));
    label->setTextColor(Color::rgb255(160, 56, 40));
    label->setOpaque(true);
    addSubview(label);

    leftTimesIV = std::make_shared<ImageView>(Rect(29, 180, 144, 26));
    leftTimesIV->setImage(Image::named(kTodayTimesImage));
    addSubview(leftTimesIV);

    // Placed in leftTimesIV's coordinates, so it moves with that picture: (59, -2) there is (88,
    // 178) in this view.
    todayTimesLabel = std::make_shared<Label>(Rect(59, -2, 26, 26));
    todayTimesLabel->setTextColor(Color::redColor());
    todayTimesLabel->setTextAlignment(TextAlignment::Center);
    leftTimesIV->addSubview(todayTimesLabel);

    confirmBtn = std::make_shared<Button>(Rect(19, 214, 163, 31), ButtonType::Custom);
    confirmBtn->setImage(Image::named(kConfirmImage));
    confirmBtn->addTarget(this, &MoJinInfoView::confirmBtnDown, ControlEvent::TouchUpInside);
    addSubview(confirmBtn);
}

void MoJinInfoView::explanationBtnDown()
{
    // The locked pointer keeps the delegate alive until its call returns, even if the handler
    // drops the host's last reference.
    if (auto target = delegate())
        target->explanationBtnClick();
}

void MoJinInfoView::confirmBtnDown()
{
    if (auto target = delegate())
        target->confirmBtnClick();
}

} // namespace hs
