#pragma once
// Keeps a fuzz target's log quiet and bounded: lines go to one of two sinks, and
// quietLogTurn() switches sinks (under the log's own lock) and empties the other
// one, so a line another thread writes meanwhile is never torn.
#include "platform/foundation/Log.h"

#include <string>

inline void quietLogTurn()
{
    static std::string sinks[2];
    static int current = 0;
    current = 1 - current;
    sinks[current].clear();
    platform::Log::setCapture(&sinks[current]);
}
