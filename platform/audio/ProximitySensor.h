#pragma once
// The proximity sensor beside the earpiece. While monitoring is on, a change
// of state (the phone held to the ear or taken away) posts
// "UIDeviceProximityStateDidChangeNotification" on the main thread. The
// stand-in has no sensor: the driver reports the state.
namespace platform {

class ProximitySensor {
public:
    static constexpr const char* kStateDidChangeNotification = "UIDeviceProximityStateDidChangeNotification";

    static ProximitySensor& shared();

    void setMonitoringEnabled(bool enabled);
    bool isMonitoringEnabled() const { return enabled_; }
    // True while something is close to the sensor (always false unmonitored).
    bool proximityState() const { return enabled_ && close_; }

    // The driver's side.
    void report(bool close);
    void reset();

private:
    ProximitySensor() = default;
    bool enabled_ = false;
    bool close_ = false;
};

} // namespace platform
