#pragma once
// The file an emoji attachment stands for: its bundle path and its name, which
// is also the picture's bundle image name ("[005]").
#include <string>

namespace hs {

class FileWrapperObject {
public:
    std::string filePath;
    std::string fileName;
};

} // namespace hs
