#include "clients/familyschool/QLNBZYFKItem.h"

#include "platform/foundation/Json.h"

namespace hs {

QLNBZYFKItem QLNBZYFKItem::fromDict(const platform::Json& dict)
{
    QLNBZYFKItem item;
    item.question_id = platform::jsonText(dict, "question_id");
    item.question_desc = platform::jsonText(dict, "question_desc");
    return item;
}

} // namespace hs
