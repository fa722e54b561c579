#pragma once
// Pictures the stand-in platform draws for itself: the icons of file kinds and
// the desktop camera's shot. Drawing them needs the text painter, which sits
// above the views, so the drawing layer installs the painters
// (StandInDrawers::install); until then there are no such pictures.
#include "platform/ui/Image.h"

#include <functional>
#include <string>

namespace platform {

class StandInArtwork {
public:
    using FileIconPainter = std::function<ImagePtr(
        const std::string& label, double red, double green, double blue, double width)>;
    using CameraShotPainter = std::function<ImagePtr(int number)>;

    static void install(FileIconPainter fileIcon, CameraShotPainter cameraShot);

    static ImagePtr fileIcon(const std::string& label, double red, double green, double blue, double width);
    static ImagePtr cameraShot(int number);
};

} // namespace platform
