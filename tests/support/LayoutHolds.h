#pragma once
// The layout check (platform/render/LayoutCheck.h) as an assertion on what a
// window shows: EXPECT_TRUE(layoutHolds(*window)) fails naming every finding.
#include "platform/render/LayoutCheck.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

inline testing::AssertionResult layoutHolds(platform::Window& window)
{
    const auto findings = platform::LayoutCheck::check(window);
    if (findings.empty())
        return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << "the layout check found:";
    for (const auto& finding : findings)
        failure << "\n  " << finding;
    return failure;
}
