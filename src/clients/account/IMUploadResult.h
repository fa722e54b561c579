#pragma once
// The chat photo store's upload reply: "result" "1" when stored, the reason in
// "desc", the stored picture's address in "description".
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class IMUploadResult {
public:
    std::string result;
    std::string desc;
    std::string description;

    static IMUploadResult fromDict(const platform::Json& dict);
};

} // namespace hs
