#pragma once
// A look over what a window shows, as a person judging a screenshot would:
//
//   - a control (button, label, text field, picture) cut by the window's edge
//     (outside any scrolling view, which may hold content beyond its edge);
//   - a control lying under the tab bar, and a scrolling view whose last
//     content cannot be scrolled out from under it;
//   - a view in front of the tab bar that covers one of its tabs;
//   - a one-line label whose text is cut though its container has the room,
//     and a button whose title is wider than the button;
//   - text cut where the whole of it was meant: a wrapping label without a
//     line limit whose lines do not all fit its height (a truncating one is a
//     preview, cut on purpose), and lines a view placed itself
//     (rich labels, emoji texts) that reach past it or stop short of the text;
//   - a wrap that parts a mark from its text or leaves a character alone: a
//     line that starts with a closing mark ("。", "”"), one that ends with an
//     opening mark ("“", "（"), a paragraph's last line of one character;
//   - the text input being typed into lying (partly) under the keyboard; a
//     multi-line box that runs under the keys is judged by the caret's line,
//     which must show in the box, above the keys and under nothing drawn in
//     front of it (a bar riding on the keys);
//   - a view that holds more than it shows and cannot be scrolled by a
//     person (a page in a row, a list that does not scroll): its foot is cut;
//   - a message (a toast, an overlay's text) under the keyboard or under a
//     view drawn in front of it, and a label's text drawn in the one colour
//     behind it (white on white): both show nothing;
//   - a button showing a shape (a fill, a background picture, a border) whose
//     title comes within a few points of the shape's left or right side
//     (rounded corners bring the sides in where the letters stand).
//
// A picture behind the whole window (a background), the keyboard and
// whole-window overlays in front of the bar are left alone. Each finding names
// the screen in front (its class), the view and the fault.
// The tab bar is a platform TabBar or any view identified "tabBar".
#include <string>
#include <vector>

namespace platform {

class Window;

class LayoutCheck {
public:
    static std::vector<std::string> check(Window& window);
    // The faults a headless walk never lets pass, strict or not, as the test
    // shots do not (each finding ends with its fault).
    static constexpr const char* kCutByEdge = "cut by the window's edge";
    static constexpr const char* kTypedUnderKeyboard = "being typed, under the keyboard";
    static constexpr const char* kMessageCovered = "a message a person cannot see (covered)";
    static constexpr const char* kContentCut = "taller than its view, which cannot be scrolled: its foot is cut";
    static constexpr const char* kDrawnInBackground = "text drawn in its background's colour";
    static bool alwaysFails(const std::string& finding);
};

} // namespace platform
