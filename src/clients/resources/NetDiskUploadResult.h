#pragma once
// The reply of a net-disk upload: "result" as text (a number 1 reads "1") and "desc".
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class NetDiskUploadResult {
public:
    std::string result;
    std::string desc;

    static NetDiskUploadResult fromDict(const platform::Json& dict);
};

} // namespace hs
