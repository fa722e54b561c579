#pragma once
// Content drawers of the stand-in platform's own views that are not built
// from ordinary views (the movie player's picture, placed text lines, the map and its pins). ViewRenderer installs them
// with its built-in drawing; a later registration still replaces one.
#include "platform/render/ViewRenderer.h"

#include <typeindex>
#include <utility>
#include <vector>

namespace platform {

class StandInDrawers {
public:
    // Installs the stand-in platform's own pictures (StandInArtwork); the
    // renderer does so when it first draws, programs and tests at start.
    static void install();
    static void addTo(std::vector<std::pair<std::type_index, ViewRenderer::TypedDrawer>>& drawers);
};

} // namespace platform
