#include "activity/DailyDrawHook.h"

#include "platform/ui/ViewController.h"

void DailyDrawHook::setUp(platform::ViewController& screen)
{
    screen_ = screen.sharedAs<platform::ViewController>();
    setUp_ = true;
}
