/*
 * Builds a tile from a picture filling the whole frame and a translucent caption strip laid over
 * its lower edge; the strip is added second so that it is drawn on top.
 */
#include "news/ZXTile.h"

#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace hs {

using namespace platform;

namespace {

constexpr double kTileCaptionHeight = 30;

} // namespace

ZXTile::ZXTile(const Rect& frame) : View(frame)
{
    setBackgroundColor(Color::white());
    // An aspect-fill picture can be larger than its view, so the overhang is cut off here.
    setClipsToBounds(true);
    layer().shadowOffset = Size(0, 0);
    layer().shadowOpacity = 0.3;
    layer().shadowRadius = 1;
    imageView_ = std::make_shared<ImageView>(bounds());
    imageView_->setContentMode(ContentMode::ScaleAspectFill);
    addSubview(imageView_);
    // In a tile 140 high the strip starts at 110.
    titleLabel_ = std::make_shared<Label>(
        Rect(0, frame.height() - kTileCaptionHeight, frame.width(), kTileCaptionHeight));
    titleLabel_->setBackgroundColor(Color(0, 0, 0, 0.45));
    titleLabel_->setTextColor(Color::white());
    titleLabel_->setFont(Font::boldSystemFont(15));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    addSubview(titleLabel_);
}

} // namespace hs
