/*
 * Draws a crop rectangle's surroundings with plain views: four dimmed panels, four image strips
 * for the dotted outline and four corner marks. setCropRegionRect() stores the rectangle and moves
 * only the marks; layoutSubviews() then rebuilds panels and strips from it. A caller therefore
 * follows a new rectangle with setNeedsDisplay(), and until that layout runs drawnRect_ still
 * holds the previous one.
 */
#include "widgets/CropFrameLayer.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace hs {

using namespace platform;

namespace {

// One side of the outline: round dots 3 points across every 6 points along
// the edge, of which only the half outside the rectangle shows. `length` runs
// along the edge from its corner; the strip is 1.5 points deep, the edge line
// on the side given by `edgeAtStart` (the strip's first row or column).
ImagePtr cropOutlineStrip(double length, bool horizontal, bool edgeAtStart)
{
    const double scale = Screen::mainScreen().scale();
    const double half = CropFrameLayer::kLineWidth / 2;
    // In device pixels: a side 100 long at scale 2 gives (100 + 3) * 2 = 206 along and 1.5 * 2 = 3
    // across.
    const int along = std::max(1, static_cast<int>(std::ceil((length + CropFrameLayer::kLineWidth) * scale)));
    const int across = static_cast<int>(std::ceil(half * scale));
    const int width = horizontal ? along : across;
    const int height = horizontal ? across : along;
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * height * 4, 0);
    const auto grey = static_cast<std::uint8_t>(std::lround(0.6 * 255));
    for (int a = 0; a < along; ++a) {
        // Along the edge, from the corner (the strip starts half a line before it).
        const double s = (a + 0.5) / scale - half;
        // The centre of the closest dot, a multiple of 6 from the corner: s = 2 belongs to the dot
        // at 0, s = 4 to the one at 6.
        const double nearest = std::round(s / CropFrameLayer::kDotSpacing) * CropFrameLayer::kDotSpacing;
        for (int c = 0; c < across; ++c) {
            // Distance of the pixel's centre from the edge line, which lies at the strip's far
            // side unless edgeAtStart is set.
            const double out = edgeAtStart ? (c + 0.5) / scale : (across - c - 0.5) / scale;
            const double distance = std::hypot(s - nearest, out);
            // Softens the dot's rim over one pixel: at scale 2 a pixel is solid up to 1.25 from
            // the centre, half covered at 1.5 and empty from 1.75.
            const double coverage = std::clamp(half - distance + 0.5 / scale, 0.0, 1.0);
            if (coverage <= 0)
                continue;
            const int x = horizontal ? a : c;
            const int y = horizontal ? c : a;
            auto* px = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            px[0] = px[1] = px[2] = grey;
            px[3] = static_cast<std::uint8_t>(std::lround(coverage * 255));
        }
    }
    return Image::fromPixels(width, height, std::move(rgba), scale);
}

} // namespace

CropFrameLayer::CropFrameLayer(const Rect& frame) : View(frame)
{
    // Added in drawing order: panels lowest, outline over them, corner marks on top.
    for (auto& dim : dims_) {
        dim = std::make_shared<View>();
        dim->setBackgroundColor(Color(0, 0, 0, kDimAlpha));
        dim->setUserInteractionEnabled(false);
        addSubview(dim);
    }
    for (auto& side : outline_) {
        side = std::make_shared<ImageView>();
        addSubview(side);
    }
    for (auto* corner : {&leftTopCorner_, &leftBottomCorner_, &rightTopCorner_, &rightBottomCorner_}) {
        *corner = std::make_shared<ImageView>(Image::named("corner.png"));
        auto& layer = (*corner)->layer();
        layer.shadowColor = Color::black();
        layer.shadowOffset = {1, 1};
        layer.shadowOpacity = 0.6;
        layer.shadowRadius = 1;
        addSubview(*corner);
    }
    setNeedsDisplay();
}

void CropFrameLayer::setCropRegionRect(const Rect& rect)
{
    cropRect_ = rect;
    leftTopCorner_->setCenter({rect.x(), rect.y()});
    leftBottomCorner_->setCenter({rect.x(), rect.y() + rect.height()});
    rightTopCorner_->setCenter({rect.x() + rect.width(), rect.y()});
    rightBottomCorner_->setCenter({rect.x() + rect.width(), rect.y() + rect.height()});
}

void CropFrameLayer::setNeedsDisplay()
{
    View::setNeedsDisplay();
    // The drawing happens in layoutSubviews(), so a request to redraw has to ask for a layout too.
    setNeedsLayout();
}

void CropFrameLayer::layoutSubviews()
{
    const double W = bounds().width();
    const double H = bounds().height();
    const Rect r = cropRect_;
    drawnRect_ = r;
    // On whole device pixels, so that the four dimmed pieces meet without a seam.
    const double scale = Screen::mainScreen().scale();
    const auto snap = [scale](double v) { return std::round(v * scale) / scale; };
    const double x = snap(r.x()), y = snap(r.y());
    // Sizes come from the snapped far edges, not from snapping the size. At scale 2, x 10.3 and
    // width 20.3 give edges 10.5 and 30.5, so w is 20; a snapped width of 20.5 would end at 31.
    const double w = snap(r.x() + r.width()) - x, h = snap(r.y() + r.height()) - y;
    // The upper and lower panels span the full width and the side ones only the rectangle's
    // height, so none overlap and darken twice. The clamps keep sizes from going negative when the
    // rectangle reaches past the bounds.
    dims_[0]->setFrame(Rect(0, 0, W, std::max(0.0, y)));
    dims_[1]->setFrame(Rect(0, y, std::max(0.0, x), h));
    dims_[2]->setFrame(Rect(0, y + h, W, std::max(0.0, H - (y + h))));
    dims_[3]->setFrame(Rect(x + w, y, std::max(0.0, W - (x + w)), h));

    const double half = kLineWidth / 2;
    // Each strip starts half a line before the corner and is a whole line longer than its side,
    // leaving room for the dots centred on the corners.
    outline_[0]->setFrame(Rect(x - half, y - half, w + kLineWidth, half));
    outline_[0]->setImage(cropOutlineStrip(w, true, false));
    outline_[1]->setFrame(Rect(x - half, y - half, half, h + kLineWidth));
    outline_[1]->setImage(cropOutlineStrip(h, false, false));
    outline_[2]->setFrame(Rect(x - half, y + h, w + kLineWidth, half));
    outline_[2]->setImage(cropOutlineStrip(w, true, true));
    outline_[3]->setFrame(Rect(x + w, y - half, half, h + kLineWidth));
    outline_[3]->setImage(cropOutlineStrip(h, false, true));
}

} // namespace hs
