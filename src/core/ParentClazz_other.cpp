/*
 * Reads a child's entry whose keys differ from the record's field names: "id" and "name" fill the
 * parent fields, and "clazzName" has a capital N.
 */
#include "core/ParentClazz_other.h"

namespace hs {

using platform::describe;
using platform::jsonFind;
using platform::jsonText;

ParentClazz_other ParentClazz_other::fromDict(const platform::Json& dict)
{
    ParentClazz_other p;
    p.parentid = describe(jsonFind(dict, "id"));
    p.parentname = jsonText(dict, "name");
    p.schoolname = describe(jsonFind(dict, "schoolname"));
    p.clazzname = jsonText(dict, "clazzName");
    return p;
}

} // namespace hs
