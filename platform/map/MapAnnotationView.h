#pragma once
// The marker of an annotation: a pin (or the delegate's picture) and, while the
// annotation is selected, a callout with its title and subtitle.
#include "platform/map/MapAnnotation.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {

class Label;

enum class MapPinColor { Red, Green, Purple };

class MapAnnotationView : public View {
public:
    using Ptr = std::shared_ptr<MapAnnotationView>;
    explicit MapAnnotationView(MapAnnotation::Ptr annotation, std::string reuseIdentifier = {});

    const MapAnnotation::Ptr& annotation() const { return annotation_; }
    void setAnnotation(MapAnnotation::Ptr a) { annotation_ = std::move(a); }
    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    const ImagePtr& image() const { return image_; }
    void setImage(ImagePtr image);
    MapPinColor pinColor() const { return pinColor_; }
    void setPinColor(MapPinColor c) { pinColor_ = c; }
    bool canShowCallout() const { return canShowCallout_; }
    void setCanShowCallout(bool on) { canShowCallout_ = on; }
    // Offset of the picture's centre from the coordinate's point.
    Point centerOffset() const { return centerOffset_; }
    void setCenterOffset(Point p) { centerOffset_ = p; }
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);

    std::string displayText() const override;

private:
    MapAnnotation::Ptr annotation_;
    std::string reuseIdentifier_;
    ImagePtr image_;
    MapPinColor pinColor_ = MapPinColor::Red;
    bool canShowCallout_ = true;
    Point centerOffset_;
    bool selected_ = false;
    std::shared_ptr<Label> callout_;
};

} // namespace platform
