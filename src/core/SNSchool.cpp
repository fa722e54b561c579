/*
 * Reads one school entry into a record; SNClass::fromDict uses it for the "school" nested in a
 * class.
 */
#include "core/SNSchool.h"

namespace hs {

SNSchool SNSchool::fromDict(const platform::Json& dict)
{
    SNSchool school;
    school.schoolId = platform::jsonInt(dict, "id");
    school.name = platform::jsonText(dict, "name");
    school.remoteId = platform::jsonInt(dict, "remote_id");
    school.cityName = platform::jsonText(dict, "city_name");
    return school;
}

} // namespace hs
