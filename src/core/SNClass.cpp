/*
 * Builds a class record from its JSON entry, leaving the nested "school" to SNSchool::fromDict;
 * without one the school keeps its defaults.
 */
#include "core/SNClass.h"

namespace hs {

SNClass SNClass::fromDict(const platform::Json& dict)
{
    SNClass clazz;
    clazz.classId = platform::jsonInt(dict, "id");
    clazz.name = platform::jsonText(dict, "name");
    clazz.remoteId = platform::jsonInt(dict, "remote_id");
    if (const auto* school = platform::jsonFind(dict, "school"))
        clazz.school = SNSchool::fromDict(*school);
    return clazz;
}

} // namespace hs
