#pragma once
// Paths of files in the app's Documents folder.
#include <string>
#include <string_view>

namespace hs {

class DocumentPath {
public:
    // The Documents folder with `name` appended as one path component. The name is
    // cleaned first (cleanComponent), so it can never leave the folder.
    static std::string documentPathWith(std::string_view name);
    // `name` as one safe path component: "/", "\" and control characters become "_",
    // and "." or ".." becomes "_". The empty name stays empty.
    static std::string cleanComponent(std::string_view name);
};

} // namespace hs
