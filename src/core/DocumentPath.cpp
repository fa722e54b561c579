#include "core/DocumentPath.h"

#include "platform/foundation/AppPaths.h"

namespace hs {

std::string DocumentPath::documentPathWith(std::string_view name)
{
    std::string path = platform::AppPaths::documents();
    const std::string component = cleanComponent(name);
    if (component.empty())
        return path;
    if (path.empty() || path.back() != '/')
        path.push_back('/');
    return path + component;
}

std::string DocumentPath::cleanComponent(std::string_view name)
{
    if (name == "." || name == "..")
        return "_";
    std::string out(name);
    for (char& c : out) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7f)
            c = '_';
    }
    return out;
}

} // namespace hs
