/*
 * Turns the paths that the build passes in as macros into functions; the resource folder is
 * required, while the other two macros may be undefined and then give an empty text.
 */
#include "support/BuildPaths.h"

#include <filesystem>
#include <system_error>

namespace testsupport {

const char* buildResourceDirectory()
{
    return HS_BUILD_RESOURCE_DIR;
}

std::string screenshotDirectory()
{
    // The screenshots folder lies beside the resource folder, so <build>/resources gives
    // <build>/screenshots.
    const auto folder = std::filesystem::path(HS_BUILD_RESOURCE_DIR).parent_path() / "screenshots";
    std::error_code ignored; // a folder that cannot be made fails the picture's own write
    std::filesystem::create_directories(folder, ignored);
    return folder.string();
}

const char* textCorpusDirectory()
{
#ifdef HS_TEXT_CORPUS_DIR
    return HS_TEXT_CORPUS_DIR;
#else
    return "";
#endif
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
