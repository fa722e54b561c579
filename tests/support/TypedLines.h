#pragma once
// A person typing line after line into the text box that has the keyboard,
// then moving up and down over them and deleting: after each key the caret's
// line (window coordinates) must end above `coverTop()` (the keys' top, or a
// bar riding on them) and below the box's top, and the layout check must hold.
#include "support/LayoutHolds.h"

#include "platform/ui/Keyboard.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

inline void typeLinesKeepingTheCaretInSight(
    platform::Window& window, platform::TextView& box, int lines, const std::function<double()>& coverTop)
{
    platform::Keyboard& keyboard = platform::Keyboard::sharedKeyboard();
    const platform::Rect shownBox = box.convertRectToView(box.bounds(), nullptr);
    const auto check = [&](const std::string& when) {
        const platform::Rect line = box.convertRectToView(box.caretRect(), nullptr);
        EXPECT_GE(line.y(), shownBox.y()) << when;
        EXPECT_LE(line.maxY(), coverTop()) << when;
        EXPECT_TRUE(layoutHolds(window)) << when;
    };
    for (int i = 1; i <= lines; ++i) {
        if (i > 1)
            keyboard.pressReturn();
        keyboard.type(std::to_string(i) + "行");
        check("typing line " + std::to_string(i));
    }
    for (int i = 1; i < lines; ++i) {
        keyboard.moveCaret(platform::CaretMove::Up);
        check("up " + std::to_string(i));
    }
    for (int i = 1; i < lines; ++i) {
        keyboard.moveCaret(platform::CaretMove::Down);
        check("down " + std::to_string(i));
    }
    for (int i = 1; i <= 2 * lines; ++i) {
        keyboard.deleteBackward();
        check("deleting " + std::to_string(i));
    }
}
