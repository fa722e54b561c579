/*
 * Computes with rectangles and affine transforms as plain values. The four edge methods accept a
 * negative width or height, and containment, intersection and union build on them. Transforms
 * treat a point as a row vector, so concat applies this one first, and applyToRect sends the
 * corners through apply.
 */
#include "platform/ui/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform {

// A negative width runs left from the origin: x 10 with width -4 spans 6 to 10.
double Rect::minX() const
{
    return std::min(origin.x, origin.x + size.width);
}
double Rect::minY() const
{
    return std::min(origin.y, origin.y + size.height);
}
double Rect::maxX() const
{
    return std::max(origin.x, origin.x + size.width);
}
double Rect::maxY() const
{
    return std::max(origin.y, origin.y + size.height);
}

Rect Rect::standardized() const
{
    return Rect(minX(), minY(), maxX() - minX(), maxY() - minY());
}

bool Rect::contains(Point p) const
{
    return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
}

bool Rect::intersects(const Rect& o) const
{
    return !intersection(o).isEmpty();
}

Rect Rect::intersection(const Rect& o) const
{
    double x0 = std::max(minX(), o.minX());
    double y0 = std::max(minY(), o.minY());
    double x1 = std::min(maxX(), o.maxX());
    double y1 = std::min(maxY(), o.maxY());
    // Rectangles that only touch, such as 0 to 10 and 10 to 20, count as apart.
    if (x1 <= x0 || y1 <= y0)
        return {};
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

Rect Rect::united(const Rect& o) const
{
    // An empty rectangle adds nothing; its origin would otherwise stretch the result.
    if (isEmpty())
        return o.standardized();
    if (o.isEmpty())
        return standardized();
    double x0 = std::min(minX(), o.minX());
    double y0 = std::min(minY(), o.minY());
    return Rect(x0, y0, std::max(maxX(), o.maxX()) - x0, std::max(maxY(), o.maxY()) - y0);
}

// Too large an inset turns the size negative: width 10 inset by 6 gives -2, which isEmpty reports
// as empty.
Rect Rect::insetBy(double dx, double dy) const
{
    Rect r = standardized();
    return Rect(r.origin.x + dx, r.origin.y + dy, r.size.width - 2 * dx, r.size.height - 2 * dy);
}

Rect Rect::offsetBy(double dx, double dy) const
{
    return Rect(origin.x + dx, origin.y + dy, size.width, size.height);
}

std::string Rect::toString() const
{
    char buf[96];
    std::snprintf(buf, sizeof buf, "{{%g, %g}, {%g, %g}}", origin.x, origin.y, size.width, size.height);
    return buf;
}

Rect EdgeInsets::inset(const Rect& r) const
{
    return Rect(
        r.origin.x + left, r.origin.y + top, r.size.width - left - right, r.size.height - top - bottom);
}

AffineTransform AffineTransform::translation(double x, double y)
{
    AffineTransform t;
    t.tx = x;
    t.ty = y;
    return t;
}

AffineTransform AffineTransform::scale(double sx, double sy)
{
    AffineTransform t;
    t.a = sx;
    t.d = sy;
    return t;
}

AffineTransform AffineTransform::rotation(double radians)
{
    AffineTransform t;
    double c = std::cos(radians), s = std::sin(radians);
    t.a = c;
    t.b = s;
    t.c = -s;
    t.d = c;
    return t;
}

// Order matters: moving by 10 and then doubling gives tx 20, doubling first gives 10.
AffineTransform AffineTransform::concat(const AffineTransform& n) const
{
    AffineTransform r;
    r.a = a * n.a + b * n.c;
    r.b = a * n.b + b * n.d;
    r.c = c * n.a + d * n.c;
    r.d = c * n.b + d * n.d;
    r.tx = tx * n.a + ty * n.c + n.tx;
    r.ty = tx * n.b + ty * n.d + n.ty;
    return r;
}

AffineTransform AffineTransform::inverted() const
{
    double det = a * d - b * c;
    // Dividing by a determinant this small would give huge or infinite values, so the caller gets
    // the same transform back, not an inverse.
    if (std::fabs(det) < 1e-12)
        return *this;
    AffineTransform r;
    r.a = d / det;
    r.b = -b / det;
    r.c = -c / det;
    r.d = a / det;
    // For a doubling with tx 10, det is 4 and tx becomes -20 / 4 = -5, so 16 maps back to 3.
    r.tx = (c * ty - d * tx) / det;
    r.ty = (b * tx - a * ty) / det;
    return r;
}

Point AffineTransform::apply(Point p) const
{
    return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty};
}

Size AffineTransform::applyToSize(Size s) const
{
    return {a * s.width + c * s.height, b * s.width + d * s.height};
}

Rect AffineTransform::applyToRect(const Rect& r) const
{
    Rect s = r.standardized();
    // A rotation can make any corner the outermost: 10 by 4 at the origin, turned a quarter,
    // covers x -4 to 0 and y 0 to 10.
    Point p[4] = {apply({s.minX(), s.minY()}), apply({s.maxX(), s.minY()}), apply({s.minX(), s.maxY()}),
        apply({s.maxX(), s.maxY()})};
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (auto& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

} // namespace platform
