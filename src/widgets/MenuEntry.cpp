/*
 * Copies the icon and name out of a JSON dictionary and keeps the dictionary beside them.
 */
#include "widgets/MenuEntry.h"

namespace hs {

MenuEntry MenuEntry::fromDict(const platform::Json& dict)
{
    MenuEntry entry;
    entry.icon = platform::jsonText(dict, "icon");
    entry.name = platform::jsonText(dict, "name");
    entry.dict = dict;
    return entry;
}

} // namespace hs
