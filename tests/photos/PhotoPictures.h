#pragma once
// Pictures for the photo widgets' tests: PNG bytes of one colour, served by a
// loopback server, and small helpers to read pixels back.
#include "support/LoopbackHttpServer.h"

#include "platform/ui/Image.h"

#include <array>
#include <cstdint>
#include <string>

namespace photostest {

// A picture of w × h pixels, the left half one colour and the right half another.
platform::ImagePtr twoColourPicture(
    int w, int h, std::array<std::uint8_t, 3> left, std::array<std::uint8_t, 3> right, double scale = 1);
std::string pngBytes(const platform::ImagePtr& image);
// The pixel's red, green and blue.
std::array<std::uint8_t, 3> pixelAt(const platform::Image& image, int x, int y);

// Serves "/<name>" as a PNG of that size.
void servePicture(testsupport::LoopbackHttpServer& server, const std::string& name, int w, int h);

} // namespace photostest
