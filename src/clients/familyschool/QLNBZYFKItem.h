#pragma once
// One question of the help lists ("problemlist"): its id and its text as shown.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class QLNBZYFKItem {
public:
    std::string question_id;
    std::string question_desc;

    // Keys other than the two are ignored; an absent one reads as "".
    static QLNBZYFKItem fromDict(const platform::Json& dict);
};

} // namespace hs
