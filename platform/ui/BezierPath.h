#pragma once
// A path of straight lines and circular arcs (angles in radians, measured from
// the x axis towards y, which grows downward: "clockwise" on screen is the
// direction of growing angles). Used to move a view along it; the point at a
// fraction of the whole length is found by arc length (paced).
#include "platform/ui/Geometry.h"

#include <vector>

namespace platform {

class BezierPath {
public:
    void moveTo(Point p);
    void lineTo(Point p);
    // From the current point (a line joins it to the arc's start when they differ).
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);

    bool isEmpty() const { return points_.empty(); }
    double length() const;
    Point currentPoint() const { return points_.empty() ? Point() : points_.back(); }
    Point startPoint() const { return points_.empty() ? Point() : points_.front(); }
    // The point at `fraction` (0..1) of the length along the path.
    Point pointAtFraction(double fraction) const;
    // The path flattened into a polyline (arcs in steps of at most 2 degrees).
    const std::vector<Point>& points() const { return points_; }

private:
    std::vector<Point> points_;
};

} // namespace platform
