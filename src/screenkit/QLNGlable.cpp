#include "screenkit/QLNGlable.h"

namespace hs {

QLNGlable& QLNGlable::shareInstance()
{
    // Made once (thread-safe) and never destroyed: the badges outlive every tab bar.
    static std::shared_ptr<QLNGlable>* const holder
        = new std::shared_ptr<QLNGlable>(std::make_shared<QLNGlable>());
    return **holder;
}

} // namespace hs
