#include "support/BuildPaths.h"

namespace testsupport {

const char* buildResourceDirectory()
{
    return HS_BUILD_RESOURCE_DIR;
}

const char* serviceProgram()
{
#ifdef HS_SERVICE_PROGRAM
    return HS_SERVICE_PROGRAM;
#else
    return "";
#endif
}

} // namespace testsupport
