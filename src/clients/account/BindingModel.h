#pragma once
// One interface of the user's account that a partner application asks for;
// `isSelected` is whether the user grants it (every record starts granted).
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class BindingModel {
public:
    std::string api_desc;
    std::string api_id;
    std::string api_name;
    std::string api_type;
    std::string app_id;
    std::string is_default;
    bool isSelected = true;

    static BindingModel fromDict(const platform::Json& dict);
};

} // namespace hs
