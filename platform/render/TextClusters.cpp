/*
 * Exposes the layout state's cluster computation without its header reaching callers.
 */
#include "platform/render/TextClusters.h"

#include "platform/render/TextLayoutState.h"

namespace platform {

std::vector<TextCluster> textLineClusters(const TextLine& line)
{
    return TextLayoutState::clustersOf(line);
}

} // namespace platform
