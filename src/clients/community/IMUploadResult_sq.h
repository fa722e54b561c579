#pragma once
// The reply of an older community photo upload ("send_photo"): "result" "1"
// when the photo was stored, the reason in "desc".
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class IMUploadResult_sq {
public:
    std::string result;
    std::string desc;

    static IMUploadResult_sq fromDict(const platform::Json& dict);
};

} // namespace hs
