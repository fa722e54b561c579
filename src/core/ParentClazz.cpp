#include "core/ParentClazz.h"

namespace hs {

using platform::describe;
using platform::jsonFind;
using platform::jsonText;

ParentClazz ParentClazz::fromDict(const platform::Json& dict)
{
    ParentClazz p;
    p.parentid = describe(jsonFind(dict, "parentid"));
    p.parentname = jsonText(dict, "parentname");
    p.classid = describe(jsonFind(dict, "classid"));
    p.clazzname = jsonText(dict, "clazzname");
    return p;
}

} // namespace hs
