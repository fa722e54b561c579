/*
 * Holds one painter for the whole process, replaced at each install; a snapshot runs it, or gives
 * nullptr while it is empty.
 */
#include "platform/ui/ViewSnapshot.h"

namespace platform {

namespace {

ViewSnapshot::Painter& snapshotPainter()
{
    static ViewSnapshot::Painter painter;
    return painter;
}

} // namespace

void ViewSnapshot::install(Painter painter)
{
    snapshotPainter() = std::move(painter);
}

ImagePtr ViewSnapshot::snapshot(const View& view, double scale, bool opaque)
{
    return snapshotPainter() ? snapshotPainter()(view, scale, opaque) : nullptr;
}

} // namespace platform
