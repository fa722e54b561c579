#pragma once
// The unqualified name of a C++ type as written in its declaration
// ("platform::TableViewCell" -> "TableViewCell"), for class names in view tree
// dumps and test messages. Computed once per type.
#include <string>
#include <typeinfo>

namespace platform {

std::string typeName(const std::type_info& type);

} // namespace platform
