#pragma once
// Makes a new image by drawing into it with cairo (in points, at a scale).
// The stand-in platform draws its own pictures this way: file-kind icons,
// the camera's shot, the store page's artwork.
#include "platform/ui/Image.h"

#include <functional>
#include <string>

typedef struct _cairo cairo_t;

namespace platform {

class PictureCanvas {
public:
    using Draw = std::function<void(cairo_t* cr, double width, double height)>;
    // A transparent canvas of width × height points; nullptr for an empty size.
    static ImagePtr draw(double width, double height, double scale, const Draw& draw);

    // The icon of a kind of file: a page with a folded corner, a coloured band
    // and a short label ("PDF", "W"), `width` points wide (height 4/3 of it).
    static ImagePtr fileIcon(const std::string& label, double red, double green, double blue, double width);
    // The desktop camera's shot: a 640 × 480 landscape (at scale 1) whose
    // colours and caption change with the number of the shot.
    static ImagePtr cameraShot(int number);
};

} // namespace platform
