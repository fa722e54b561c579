#pragma once
// What the program does when it is asked to end, on whatever screen it shows:
// nothing of it waits on the network.
namespace hs {

class ProgramEnd {
public:
    // Lets go of what the person was doing: a voice playing stops, a voice
    // recording not yet released is thrown away (its file removed, as when the
    // finger slides off the button), the screens close, and every HTTP transfer
    // is aborted. An aborted transfer's answer never comes, so an outbox keeps
    // what it holds for the next start, and a download keeps its part. Main loop.
    static void letGo();
    // letGo(), then what other threads still hand back (a picture being
    // decoded, a page drawn) lands within kSettleSeconds, and the stores close.
    static void finish();
    // What is left after it is dropped: it would only be shown on screens that are gone.
    static constexpr double kSettleSeconds = 0.5;
};

} // namespace hs
