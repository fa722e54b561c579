/*
 * Hands its title to the base screen and shows it again as the body text.
 */
#include "screenkit/PlaceholderScreen.h"

#include "screenkit/PlaceholderContent.h"

namespace hs {

PlaceholderScreen::PlaceholderScreen(std::string title)
{
    setTitle(std::move(title));
}

void PlaceholderScreen::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    PlaceholderContent::addTo(*view(), title());
}

} // namespace hs
