#pragma once
// Answers a screen is still waiting for from work of another thread or
// process (the page renderer's verdict on a page, say), counted from when the
// work is handed out until its answer has been shown on the main loop. Lower
// layers that only run the main loop (the headless scenario runner, the
// screen tests' screenshots) wait for the count to reach zero, as a person
// looks a moment after a load, without knowing who the work is for. They are
// work in flight (WorkInFlight) of their own kind.
namespace platform {

class AwaitedAnswers {
public:
    // Answers not yet shown (any thread).
    static int count();
    // Work handed out whose answer a screen will show (any thread).
    static void raise();
    // Its answer was shown, or will never come (any thread).
    static void lower();
};

} // namespace platform
