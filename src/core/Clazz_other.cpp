/*
 * Reads a class and its school's name from a JSON dictionary and logs the class name.
 */
#include "core/Clazz_other.h"

#include "platform/foundation/Log.h"

namespace hs {

using platform::describe;
using platform::jsonFind;
using platform::jsonText;

Clazz_other Clazz_other::fromDict(const platform::Json& dict)
{
    Clazz_other c;
    c.classId = describe(jsonFind(dict, "classId"));
    // Without a "school" entry the school name stays empty, and the class is still returned.
    if (const platform::Json* school = jsonFind(dict, "school"))
        c.schoolname = jsonText(*school, "name");
    c.clazzname = describe(jsonFind(dict, "name"));
    platform::Log::line("parentClazz.clazzname:" + c.clazzname);
    return c;
}

} // namespace hs
