#pragma once
// The chat kit's contact record: what its contact detail screen shows.
#include "platform/ui/Image.h"

#include <string>

namespace platform {

struct ChatKitContact {
    std::string contactName;
    std::string contactIntroduction;
    ImagePtr avatar; // nothing: the kit's "avator" picture
};

} // namespace platform
