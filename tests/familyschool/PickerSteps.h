#pragma once
// The recipient picker as a person leaves it in the sweeps: once its group list
// is in (alerts of a list that could not be read answered), every member chosen
// and "确定(1)" tapped. False, with the stack back at `opener`, when the list
// holds nobody to choose.
#include "familyschool/ContactViewController.h"
#include "support/HostileReplies.h"
#include "support/UiDriver.h"

#include "platform/ui/NavigationController.h"

#include <gtest/gtest.h>

namespace testsupport {

inline bool chooseEveryoneInPicker(
    UiDriver& ui, platform::NavigationController& navigation, const platform::ViewController& opener)
{
    EXPECT_TRUE(settleRequests());
    while (ui.topAlert())
        ui.answerAlert(0);
    ui.advance(2);
    ui.finishAnimations();
    ui.layout();
    auto picker = ui.topScreenAs<hs::ContactViewController>();
    const bool chosen = picker && !picker->tablist().empty() && ui.tapId("selectAll") && ui.shows("确定(1)");
    if (!chosen || !ui.tap("确定(1)")) {
        navigation.popToViewController(&opener, false);
        ui.finishAnimations();
        return false;
    }
    ui.finishAnimations();
    return true;
}

} // namespace testsupport
