/*
 * Holds two replaceable painter functions and forwards picture requests to them, giving nullptr
 * while a painter is unset.
 */
#include "platform/ui/StandInArtwork.h"

namespace platform {

namespace {

StandInArtwork::FileIconPainter& fileIconPainter()
{
    // Created on first use, so install works even when called during another file's static
    // initialization.
    static StandInArtwork::FileIconPainter painter;
    return painter;
}

StandInArtwork::CameraShotPainter& cameraShotPainter()
{
    static StandInArtwork::CameraShotPainter painter;
    return painter;
}

} // namespace

void StandInArtwork::install(FileIconPainter fileIcon, CameraShotPainter cameraShot)
{
    fileIconPainter() = std::move(fileIcon);
    cameraShotPainter() = std::move(cameraShot);
}

ImagePtr StandInArtwork::fileIcon(
    const std::string& label, double red, double green, double blue, double width)
{
    // Calling an empty std::function would throw, hence the test.
    return fileIconPainter() ? fileIconPainter()(label, red, green, blue, width) : nullptr;
}

ImagePtr StandInArtwork::cameraShot(int number)
{
    return cameraShotPainter() ? cameraShotPainter()(number) : nullptr;
}

} // namespace platform
