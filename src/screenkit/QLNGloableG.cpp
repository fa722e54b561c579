#include "screenkit/QLNGloableG.h"

namespace hs {

QLNGloableG& QLNGloableG::shareInstance()
{
    // Made once (thread-safe) and never destroyed: the badges outlive every tab bar.
    static std::shared_ptr<QLNGloableG>* const holder
        = new std::shared_ptr<QLNGloableG>(std::make_shared<QLNGloableG>());
    return **holder;
}

} // namespace hs
