#include "platform/foundation/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>

namespace platform {

namespace {

// Drops every enclosing namespace, class and function ("a::(anonymous
// namespace)::f()::Local" -> "Local"), keeping template arguments whole.
std::string unqualified(const std::string& name)
{
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '<' || c == '(')
            ++depth;
        else if (c == '>' || c == ')')
            --depth;
        else if (depth == 0 && c == ':' && i + 1 < name.size() && name[i + 1] == ':')
            start = i + 2;
    }
    return name.substr(start);
}

} // namespace

std::string typeName(const std::type_info& type)
{
    static std::mutex mutex;
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::map<std::type_index, std::string>& names = *new std::map<std::type_index, std::string>;
    std::lock_guard lock(mutex);
    auto it = names.find(type);
    if (it != names.end())
        return it->second;
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = unqualified(status == 0 && demangled ? demangled.get() : type.name());
    names.emplace(type, name);
    return name;
}

} // namespace platform
