/*
 * Shows one moment in a table row and passes taps on its three buttons to a weakly held delegate.
 * configCell resets the cell, starts the head and picture loads separately and fills in the texts
 * without waiting for either. The head takes two steps, a user lookup and then the image, and
 * headAnswered goes on to the second only if momentId_ still matches the moment the lookup was
 * started for. Praise and comment taps report the row given to the last configCell.
 */
#include "activity/JingCaiShunJianCell.h"

#include "clients/activity/HuoDongClient_sq.h"
#include "clients/activity/MomentsInfo_sq.h"
#include "core/ColorHelper.h"
#include "core/ServerConfig.h"
#include "core/TimeHelper.h"
#include "platform/foundation/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"

#include <algorithm>

namespace hs {

using platform::Rect;

namespace {

constexpr double kMomentBubbleX = 60;
// The widest text makes a bubble of 200 + 40 = 240 points, which reaches from 60 to 300 in the
// 320-point row.
constexpr double kMomentTextMaxWidth = 200;

std::shared_ptr<platform::Label> momentLabel(const Rect& frame, double size, const platform::Color& color)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(platform::Font::systemFont(size));
    label->setTextColor(color);
    return label;
}

std::shared_ptr<platform::Button> momentButton(const Rect& frame, const char* image)
{
    auto button = std::make_shared<platform::Button>(frame);
    button->setImage(platform::Image::named(image));
    return button;
}

} // namespace

JingCaiShunJianCell::JingCaiShunJianCell()
    : platform::TableViewCell(platform::TableViewCellStyle::Default, kReuseIdentifier)
{
    setFrame(Rect(0, 0, 320, kHeight));
    setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    iconIV = std::make_shared<platform::ImageView>(Rect(10, 10, 40, 40));
    // Half of the 40-point side, which together with the clipping turns the square head into a
    // circle.
    iconIV->layer().cornerRadius = 20;
    iconIV->setClipsToBounds(true);
    userNameLabel = momentLabel(Rect(60, 10, 150, 20), 15, ColorHelper::colorWithHex(0x333333));
    timeLabel = momentLabel(Rect(60, 32, 150, 16), 12, platform::Color::gray());
    contentIV = std::make_shared<platform::ImageView>(Rect(kMomentBubbleX, 54, 240, 30));
    contentLabel = momentLabel(Rect(kMomentBubbleX + 25, 54, kMomentTextMaxWidth, 30), 14, ColorHelper::colorWithHex(0x333333));
    capIV = std::make_shared<platform::ImageView>(Rect(60, 92, 200, 140));
    capIV->setClipsToBounds(true);
    capIV->setContentMode(platform::ContentMode::ScaleAspectFill);
    capButton = std::make_shared<platform::Button>(capIV->frame());
    capButton->addTarget(this, &JingCaiShunJianCell::capBtnDown, platform::ControlEvent::TouchUpInside);
    dianZanButton = momentButton(Rect(160, 238, 24, 24), "jcsj_zan.png");
    dianZanButton->addTarget(this, &JingCaiShunJianCell::dianZanBtnDown, platform::ControlEvent::TouchUpInside);
    starLabel = momentLabel(Rect(186, 240, 40, 20), 12, platform::Color::gray());
    pingLunButton = momentButton(Rect(230, 238, 24, 24), "jcsj_pinglun.png");
    pingLunButton->addTarget(this, &JingCaiShunJianCell::pingLunBtnDown, platform::ControlEvent::TouchUpInside);
    commentLabel = momentLabel(Rect(256, 240, 40, 20), 12, platform::Color::gray());
    // The order sets the stacking: the bubble goes in before its text and the picture before its
    // button, so the text stays readable and the button gets the taps.
    for (const platform::View::Ptr& view :
        {platform::View::Ptr(iconIV), platform::View::Ptr(userNameLabel), platform::View::Ptr(timeLabel),
            platform::View::Ptr(contentIV), platform::View::Ptr(contentLabel), platform::View::Ptr(capIV),
            platform::View::Ptr(capButton), platform::View::Ptr(dianZanButton), platform::View::Ptr(starLabel),
            platform::View::Ptr(pingLunButton), platform::View::Ptr(commentLabel)})
        contentView()->addSubview(view);
    prepareForReuse();
}

JingCaiShunJianCell::~JingCaiShunJianCell() = default;

std::string JingCaiShunJianCell::headAddress(const std::string& userId)
{
    return ServerConfig::entry(ServerConfig::kCommunityFileBaseURL) + "/avatar/" + userId + "/big";
}

void JingCaiShunJianCell::prepareForReuse()
{
    // Whatever the earlier moment still loads is not this cell's any more.
    head_.cancel();
    platform::RemoteImage::cancel(*iconIV);
    platform::RemoteImage::cancel(*capIV);
    // With the id cleared, a late head answer for the earlier moment no longer matches and
    // headAnswered drops it.
    momentId_.clear();
    iconIV->setImage(platform::Image::named(kHeadImage));
    capIV->setImage(platform::Image::named(kPicturePlaceholder));
    // Stays off until a picture has really loaded, so a tap cannot open the placeholder.
    capButton->setUserInteractionEnabled(false);
    for (const auto& label : {userNameLabel, timeLabel, contentLabel, starLabel, commentLabel})
        label->setText("");
}

// Fills the cell for one moment. index is the caller's row number, handed back in the praise and
// comment taps; a reset leaves it alone, so it changes only here.
void JingCaiShunJianCell::configCell(const MomentsInfo_sq& info, int index)
{
    // Called here too, so that filling the same cell twice without a reuse in between does not mix
    // two moments.
    prepareForReuse();
    index_ = index;
    momentId_ = info.m_strmomentId;
    // The reply handler keeps its own copy of the id. Reading momentId_ when the answer arrives
    // would compare the field with itself and let everything through.
    const std::string momentId = momentId_;
    const std::string userId = info.m_strmomentUserId.text();
    head_.start([&](auto done) { return HuoDongClient_sq::sharedClient().getUserHeadWithUserId(userId, done); },
        [this, momentId](ServiceResult<UserHeader> result) { headAnswered(momentId, result); });

    if (info.m_strmomentImg.hasText() && !info.m_strmomentImg.text().empty()) {
        iconIV->setImage(platform::Image::named(kHeadImage));
        // Held weakly, so a load that outlives the cell does not keep the button alive. A load
        // that ends without an image leaves the button off.
        auto button = std::weak_ptr<platform::Button>(capButton);
        platform::RemoteImage::setImage(*capIV, info.m_strmomentImg.text(), platform::Image::named(kPicturePlaceholder),
            0, [button](platform::ImagePtr image, const auto&, auto) {
                if (auto target = button.lock(); target && image)
                    target->setUserInteractionEnabled(true);
            });
    }
    userNameLabel->setText(info.m_strmomentUser.isNull() ? "null" : info.m_strmomentUser.text());
    contentLabel->setText(info.m_strmomentContent.isNull() ? "null" : info.m_strmomentContent.text());
    // Measured only after the text is set, since the width depends on it. The result is then
    // capped, so a fitted width of 260 would become 200.
    const platform::Size fitted = contentLabel->sizeThatFits(platform::Size(kMomentTextMaxWidth, 30));
    const double textWidth = std::min(fitted.width, kMomentTextMaxWidth);
    // The insets keep the borders of the bubble picture unstretched while its width follows the
    // text. If the picture cannot be found, the bubble is left without an image.
    contentIV->setImage(platform::Image::named(kBubbleImage)
            ? platform::Image::named(kBubbleImage)->resizable(platform::EdgeInsets{7, 15, 7, 7})
            : nullptr);
    // The bubble leaves 25 points before the text and 15 after it: a text 80 wide gets a bubble
    // from 60 to 180 and itself runs from 85 to 165.
    contentIV->setFrame(Rect(kMomentBubbleX, contentIV->frame().y(), textWidth + 40, contentIV->frame().height()));
    contentLabel->setFrame(Rect(kMomentBubbleX + 25, contentLabel->frame().y(), textWidth, contentLabel->frame().height()));
    // A time that cannot be converted leaves the line blank.
    timeLabel->setText(TimeHelper::convertDateStrToShotDateStr(platform::Json(info.m_strmomentTime.text())).value_or(""));
    starLabel->setText(info.m_strmomentPraises);
    commentLabel->setText(info.m_strmomentComs);
}

// Second step of the head load: the user id in the reply, not the poster id from the moment, goes
// into the image address. When the lookup fails or brings no id, the default head from the reset
// stays.
void JingCaiShunJianCell::headAnswered(const std::string& momentId, const ServiceResult<UserHeader>& result)
{
    if (momentId != momentId_)
        return; // the cell shows another moment now
    if (!result) {
        const auto& error = result.error();
        platform::Log::line(error.isTransport() ? error.netError.localizedDescription() : error.desc);
        return;
    }
    const auto& userId = result.value().userId;
    if (userId && !userId->empty())
        platform::RemoteImage::setImage(*iconIV, headAddress(*userId), platform::Image::named(kHeadImage));
}

// Hands over the image itself, not its address. The button is on only after a load has brought
// one, so the delegate gets that picture and not the placeholder. When the delegate is gone, the
// tap does nothing.
void JingCaiShunJianCell::capBtnDown()
{
    if (auto target = delegate.lock())
        target->capBtnDown(capIV->image());
}

// The row is -1 until configCell has run for the first time.
void JingCaiShunJianCell::dianZanBtnDown()
{
    if (auto target = delegate.lock())
        target->dianBtnDown(index_);
}

void JingCaiShunJianCell::pingLunBtnDown()
{
    if (auto target = delegate.lock())
        target->pingLunBtnDown(index_);
}

} // namespace hs
