/*
 * Draws one work as a fixed tile and turns a touch on it into a tag for the delegate. The
 * constructor reads the work once and keeps no reference to it, so a changed work needs a new
 * tile. The touch handlers share touched_: a begin sets it, an end or a cancel clears it, and an
 * end reports just when it was set and the finger is inside. Whoever makes the tile sets its tag
 * and delegate afterwards.
 */
#include "activity/ZuoPingView.h"

#include "clients/activity/WorkInfo_sq.h"
#include "core/ColorHelper.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/Touch.h"

namespace hs {

using platform::Rect;

namespace {

std::shared_ptr<platform::View> zuoPingLine(const Rect& frame)
{
    auto line = std::make_shared<platform::View>(frame);
    line->setBackgroundColor(platform::Color::lightGray());
    return line;
}

std::shared_ptr<platform::Label> zuoPingSmallLabel(const Rect& frame, const platform::Color& color)
{
    auto label = std::make_shared<platform::Label>(frame);
    label->setFont(platform::Font::systemFont(12));
    label->setTextColor(color);
    return label;
}

} // namespace

ZuoPingView::ZuoPingView(const WorkInfo_sq& info)
    : platform::View(Rect(0, 0, kWidth, kHeight))
{
    setBackgroundColor(platform::Color::white());
    layer().borderWidth = 1;
    layer().borderColor = platform::Color::lightGray();
    layer().cornerRadius = 2;

    imageView_ = std::make_shared<platform::ImageView>(Rect(32, 8, 81, 79));
    // Filling the frame crops what sticks out: a 160 by 120 picture becomes about 105 by 79 and
    // loses about 12 at each side. Without clipping those edges would show outside the frame.
    imageView_->setContentMode(platform::ContentMode::ScaleAspectFill);
    imageView_->setClipsToBounds(true);
    const HuoDongValue& picture = info.m_strWorkImage;
    const auto placeholder = platform::Image::named(kDefaultImage);
    // rfind at position 0 tests the start alone, so http and https addresses are fetched; a bundle
    // name beginning with those letters would be taken for an address too.
    if (picture.hasText() && picture.text().rfind("http", 0) == 0)
        platform::RemoteImage::setImage(*imageView_, picture.text(), placeholder);
    else if (picture.hasText() && !picture.text().empty())
        imageView_->setImage(platform::Image::named(picture.text())); // a bundle picture, or none
    else
        imageView_->setImage(placeholder);

    // The title spans the tile inside its border, drawn smaller when it is wider still.
    titleLabel_ = std::make_shared<platform::Label>(Rect(8, 93, kWidth - 16, 21));
    titleLabel_->setTextAlignment(platform::TextAlignment::Center);
    titleLabel_->setFont(platform::Font::systemFont(15));
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    // At 0.75 the 15 point font shrinks to 11.25 at the least.
    titleLabel_->setMinimumScaleFactor(0.75);
    titleLabel_->setText(info.m_strWorkTitle.isNull() ? "null" : info.m_strWorkTitle.text());

    auto votesIcon = std::make_shared<platform::ImageView>(Rect(33, 125, 16, 17));
    votesIcon->setImage(platform::Image::named(kVotesImage));
    votesLabel_ = zuoPingSmallLabel(Rect(51, 124, 41, 21), ColorHelper::colorWithHex(0x9FB6CD));
    votesLabel_->setText(info.m_strWorkVotes);
    rankLabel_ = zuoPingSmallLabel(Rect(81, 124, 41, 21), platform::Color::redColor());
    rankLabel_->setText("NO :" + info.m_strWorkRank);

    for (const platform::View::Ptr& view : {platform::View::Ptr(imageView_), platform::View::Ptr(titleLabel_),
             zuoPingLine(Rect(8, 119, 129, 1)), platform::View::Ptr(votesIcon), platform::View::Ptr(votesLabel_),
             zuoPingLine(Rect(72, 124, 1, 17)), platform::View::Ptr(rankLabel_)}) {
        // Children that took touches would keep them from the tile, whose handlers do the
        // reporting.
        view->setUserInteractionEnabled(false);
        addSubview(view);
    }
}

void ZuoPingView::touchesBegan(const platform::Touch&)
{
    touched_ = true;
}

void ZuoPingView::touchesEnded(const platform::Touch& touch)
{
    // The flag is cleared before the checks, so a touch that ends outside leaves nothing behind
    // for the next one.
    const bool wasTouched = touched_;
    touched_ = false;
    if (!wasTouched || !pointInside(touch.locationIn(this)))
        return;
    if (auto target = delegate.lock())
        target->zuoPingViewDidTouchDown(static_cast<int>(tag()));
}

void ZuoPingView::touchesCancelled(const platform::Touch&)
{
    touched_ = false;
}

} // namespace hs
