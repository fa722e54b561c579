#pragma once
// The body of a screen whose subsystem has not filled it yet: its name in the
// middle of the view.
#include "platform/ui/View.h"

#include <string>

namespace hs {

class PlaceholderContent {
public:
    static void addTo(platform::View& view, const std::string& text);
};

} // namespace hs
