#pragma once
// Plane geometry in points: point, size, rectangle, edge insets and the affine
// transform of a view.
#include <string>

namespace platform {

struct Point {
    double x = 0;
    double y = 0;
    bool operator==(const Point&) const = default;
};

struct Size {
    double width = 0;
    double height = 0;
    bool operator==(const Size&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} { }
    Rect(Point o, Size s) : origin(o), size(s) { }
    bool operator==(const Rect&) const = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const;
    double minY() const;
    double maxX() const;
    double maxY() const;
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    Point center() const { return {midX(), midY()}; }

    // Negative sizes count from the other edge, as the platform does.
    Rect standardized() const;
    bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    // Left and top edges are inside, right and bottom edges are not.
    bool contains(Point p) const;
    bool intersects(const Rect& other) const;
    Rect intersection(const Rect& other) const; // empty (zero) rect when apart
    Rect united(const Rect& other) const;
    Rect insetBy(double dx, double dy) const;
    Rect offsetBy(double dx, double dy) const;
    std::string toString() const;
};

struct EdgeInsets {
    double top = 0;
    double left = 0;
    double bottom = 0;
    double right = 0;
    bool operator==(const EdgeInsets&) const = default;
    Rect inset(const Rect& r) const;
};

// [a b 0; c d 0; tx ty 1], applied to a point as (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y);
    static AffineTransform scale(double sx, double sy);
    static AffineTransform rotation(double radians);

    bool isIdentity() const { return *this == AffineTransform{}; }
    // this, then `next`.
    AffineTransform concat(const AffineTransform& next) const;
    AffineTransform inverted() const; // itself when not invertible
    Point apply(Point p) const;
    Size applyToSize(Size s) const; // without translation
    // The bounding box of the transformed rectangle.
    Rect applyToRect(const Rect& r) const;
};

} // namespace platform
