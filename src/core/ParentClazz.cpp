/*
 * Reads one child's entry, keeping its two names optional so that a missing name stays distinct
 * from an empty one, while the ids are plain text.
 */
#include "core/ParentClazz.h"

namespace hs {

using platform::describe;
using platform::jsonFind;
using platform::jsonText;

ParentClazz ParentClazz::fromDict(const platform::Json& dict)
{
    ParentClazz p;
    p.parentid = describe(jsonFind(dict, "parentid"));
    p.parentname = ParentClazz::textAsSent(dict, "parentname");
    p.classid = describe(jsonFind(dict, "classid"));
    p.clazzname = ParentClazz::textAsSent(dict, "clazzname");
    return p;
}

std::optional<std::string> ParentClazz::textAsSent(const platform::Json& dict, std::string_view key)
{
    const platform::Json* value = jsonFind(dict, key);
    // A JSON null is found as a value, so the pointer test alone would let it through as text.
    if (!value || value->is_null())
        return std::nullopt;
    return jsonText(*value);
}

} // namespace hs
