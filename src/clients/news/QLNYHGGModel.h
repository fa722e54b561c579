#pragma once
// One offer of the offers list (an entry of the offers topic's "msglist"): the
// six fields read by name; other keys are ignored and a null or absent text
// reads as "".
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class QLNYHGGModel {
public:
    std::string msg_img; // address of the offer's picture
    std::string msg_title;
    std::string msg_time; // shown as it comes
    std::string msg_id; // the article's id
    bool click = false;
    std::string state;

    static QLNYHGGModel fromDict(const platform::Json& dict);
};

} // namespace hs
