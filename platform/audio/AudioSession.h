#pragma once
// The process's audio session: its category, whether it is active, where the
// sound goes (loudspeaker or earpiece) and the events the device raises
// (interruptions such as a phone call, route changes such as a headset
// plugged in). Events are notifications on the default centre, posted on the
// main thread; the stand-in raises them when the driver (a test) says so.
#include <string>

namespace platform {

class AudioSession {
public:
    enum class Category { SoloAmbient, Ambient, Playback, Record, PlayAndRecord };
    enum class PortOverride { None, Speaker };
    enum class OutputRoute { Speaker, Receiver };
    // Reasons of a route change, numbered as the device reports them.
    enum RouteChangeReason : int {
        kRouteChangeUnknown = 0,
        kRouteChangeNewDeviceAvailable = 1,
        kRouteChangeOldDeviceUnavailable = 2,
        kRouteChangeCategoryChange = 3,
        kRouteChangeOverride = 4,
    };
    enum InterruptionState : int { kEndInterruption = 0, kBeginInterruption = 1 };

    // userInfo {"InterruptionState": 0 or 1}
    static constexpr const char* kInterruptionNotification = "AudioSessionInterruptionNotification";
    // userInfo {"OutputDeviceDidChange_Reason": reason}
    static constexpr const char* kRouteChangeNotification = "AudioSessionRouteChangeNotification";
    static constexpr const char* kInterruptionStateKey = "InterruptionState";
    static constexpr const char* kRouteChangeReasonKey = "OutputDeviceDidChange_Reason";

    static AudioSession& sharedInstance();

    // Sets the category; a change of category clears the port override and is
    // also a route change (reason 3).
    void setCategory(Category category);
    Category category() const;
    static std::string categoryName(Category category);
    bool setActive(bool active);
    bool isActive() const;
    // Speaker sends the sound to the loudspeaker whatever the category.
    void overrideOutputAudioPort(PortOverride port);
    PortOverride portOverride() const;
    // Play-and-record plays through the earpiece unless overridden; every other
    // category through the loudspeaker.
    OutputRoute outputRoute() const;
    bool isInputAvailable() const;

    // The driver's side: what the device reports.
    void beginInterruption();
    void endInterruption();
    void changeRoute(int reason);
    void setInputAvailable(bool available);
    // Back to the state of a new process (tests).
    void reset();

private:
    AudioSession() = default;
    Category category_ = Category::SoloAmbient;
    PortOverride override_ = PortOverride::None;
    bool active_ = false;
    bool inputAvailable_ = true;
};

} // namespace platform
