#pragma once
// The stand-in service of an account test: started on a data folder of the
// case's home, with the server table pointed at it; nothing (and a failure
// recorded) when it cannot start.
#include "core/ServerConfig.h"
#include "server/StandInService.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

inline std::unique_ptr<hs::service::StandInService> startStandInService(const std::string& dataFolder)
{
    auto started = std::make_unique<hs::service::StandInService>();
    hs::service::ServiceOptions options;
    options.dataFolder = dataFolder;
    options.quiet = true;
    std::string error;
    if (!started->start(options, error)) {
        ADD_FAILURE() << error;
        return nullptr;
    }
    for (const auto& [name, value] : started->entries())
        hs::ServerConfig::setEntry(hs::ServerConfig::indexOf(name), value);
    return started;
}
