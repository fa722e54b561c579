/*
 * Holds one shared screen whose height is 480 or 568; other values, including unparsable
 * environment text, give 568.
 */
#include "platform/ui/Screen.h"

#include <cstdlib>
#include <string>

namespace platform {

Screen::Screen()
{
    if (const char* h = std::getenv("HS_SCREEN_HEIGHT"))
        setHeight(std::atof(h));
}

Screen& Screen::mainScreen()
{
    static Screen screen;
    return screen;
}

void Screen::setHeight(double height)
{
    height_ = height == 480 ? 480 : 568;
}

} // namespace platform
