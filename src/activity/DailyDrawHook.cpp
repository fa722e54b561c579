/*
 * Keeps only a weak reference, so the hook never prolongs the screen's life.
 */
#include "activity/DailyDrawHook.h"

#include "platform/ui/ViewController.h"

namespace hs {

void DailyDrawHook::setUp(platform::ViewController& screen)
{
    screen_ = screen.sharedAs<platform::ViewController>();
    setUp_ = true;
}

} // namespace hs
