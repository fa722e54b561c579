/*
 * Keeps the last reported proximity state and posts a notification when it changes, ignoring
 * reports while monitoring is off.
 */
#include "platform/audio/ProximitySensor.h"

#include "platform/foundation/NotificationCenter.h"

namespace platform {

ProximitySensor& ProximitySensor::shared()
{
    static auto* sensor = new ProximitySensor;
    return *sensor;
}

void ProximitySensor::setMonitoringEnabled(bool enabled)
{
    enabled_ = enabled;
    // Forgets the state silently, so after monitoring resumes, a report of something close counts
    // as a change again.
    if (!enabled)
        close_ = false;
}

void ProximitySensor::report(bool close)
{
    if (!enabled_ || close == close_)
        return;
    close_ = close;
    NotificationCenter::defaultCenter().post(kStateDidChangeNotification, {}, nullptr, this);
}

void ProximitySensor::reset()
{
    enabled_ = false;
    close_ = false;
}

} // namespace platform
