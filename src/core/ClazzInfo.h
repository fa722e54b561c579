#pragma once
// One child's class in the children's classes file.
#include <string>

namespace hs {

class ClazzInfo {
public:
    std::string m_strChildrenName;
    std::string m_strClassId;
    std::string m_strClassName;
    std::string m_strParentId;
};

} // namespace hs
