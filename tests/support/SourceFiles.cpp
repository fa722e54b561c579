/*
 * Reads source files below the checkout's root into a map from relative path to text, taking the
 * resource folder's parent as the root.
 */
#include "support/SourceFiles.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace testsupport {

std::map<std::string, std::string> sourceFiles(std::initializer_list<const char*> folders)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> sources;
    const fs::path root = fs::path(HS_RESOURCE_DIR).parent_path();
    for (const char* folder : folders) {
        // A folder that does not exist makes the iterator throw.
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // A file reached twice through overlapping folders keeps its first entry.
            sources.emplace(fs::relative(entry.path(), root).string(), text.str());
        }
    }
    return sources;
}

} // namespace testsupport
