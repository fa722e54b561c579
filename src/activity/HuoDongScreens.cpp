/*
 * Turns class names into new screens through one table shared by the whole process. The table
 * fills itself with the built-in makers on first use; lookups, later registrations and the reset
 * all work on that same map.
 */
#include "activity/HuoDongScreens.h"

#include "activity/GotRewardViewController.h"
#include "activity/MineVC.h"
#include "activity/MoreHuodongVC.h"
#include "activity/MyTicketVC.h"
#include "activity/QiangPiaoVC.h"
#include "news/QLNYHGGViewController.h"

#include <map>

namespace hs {

namespace {

using ScreenTable = std::map<std::string, HuoDongScreens::Maker>;

template<class Screen>
HuoDongScreens::Maker screensMaker()
{
    return [] { return std::make_shared<Screen>(); };
}

ScreenTable builtInScreens()
{
    return {
        {"MineVC", screensMaker<MineVC>()},
        {"MoreHuodongVC", screensMaker<MoreHuodongVC>()},
        {"MyTicketVC", screensMaker<MyTicketVC>()},
        {"QiangPiaoVC", screensMaker<QiangPiaoVC>()},
        {"GotRewardViewController", screensMaker<GotRewardViewController>()},
        {"QLNYHGGViewController", screensMaker<QLNYHGGViewController>()},
    };
}

// Built at the first call, so a registration made during static initialisation finds it ready; the
// reference lets callers change it.
ScreenTable& screensTable()
{
    static ScreenTable table = builtInScreens();
    return table;
}

} // namespace

platform::ViewController::Ptr HuoDongScreens::make(const std::string& className)
{
    auto found = screensTable().find(className);
    // A maker registered empty counts as no screen, since calling an empty std::function throws.
    if (found == screensTable().end() || !found->second)
        return nullptr;
    return found->second();
}

void HuoDongScreens::registerScreen(const std::string& className, Maker maker)
{
    screensTable()[className] = std::move(maker);
}

void HuoDongScreens::reset()
{
    // Assigning the whole map also drops names added since.
    screensTable() = builtInScreens();
}

} // namespace hs
