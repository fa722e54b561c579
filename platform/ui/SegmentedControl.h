#pragma once
// A row of segments of equal width, each a title or an image; a tap on a
// segment selects it and sends ValueChanged (momentary controls keep none).
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"

#include <string>
#include <vector>

namespace platform {

class SegmentedControl : public Control {
public:
    static constexpr int kNoSegment = -1;

    SegmentedControl() = default;
    explicit SegmentedControl(const std::vector<std::string>& titles);

    size_t numberOfSegments() const { return segments_.size(); }
    void insertSegment(const std::string& title, size_t index);
    void insertSegment(ImagePtr image, size_t index);
    void removeSegment(size_t index);
    void removeAllSegments();
    std::string titleForSegment(size_t index) const;
    void setTitle(const std::string& title, size_t index);
    ImagePtr imageForSegment(size_t index) const;
    void setImage(ImagePtr image, size_t index);
    bool isEnabledForSegment(size_t index) const;
    void setEnabled(bool enabled, size_t index);
    using Control::setEnabled;

    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);
    bool isMomentary() const { return momentary_; }
    void setMomentary(bool on) { momentary_ = on; }

    // The segment under a point in the control's coordinates (kNoSegment if none).
    int segmentAt(Point point) const;
    Rect segmentRect(size_t index) const;

    void endTracking(const Touch& touch) override;
    std::string displayText() const override;

private:
    struct Segment {
        std::string title;
        ImagePtr image;
        bool enabled = true;
    };
    std::vector<Segment> segments_;
    int selected_ = kNoSegment;
    bool momentary_ = false;
};

} // namespace platform
