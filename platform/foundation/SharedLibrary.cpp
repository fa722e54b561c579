#include "platform/foundation/SharedLibrary.h"

#include <dlfcn.h>

namespace platform {

SharedLibrary::SharedLibrary(const char* soname) : soname_(soname)
{
    // RTLD_LOCAL: its symbols stay out of the process's global scope, so a
    // library loaded later cannot bind to them by accident.
    handle_ = dlopen(soname, RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = soname_ + " cannot be loaded: " + (why ? why : "unknown error");
    }
}

SharedLibrary::~SharedLibrary()
{
    if (handle_)
        dlclose(handle_);
}

void* SharedLibrary::symbol(const char* name)
{
    if (!handle_)
        return nullptr;
    dlerror();
    void* address = dlsym(handle_, name);
    if (!address && error_.empty())
        error_ = soname_ + " has no function " + name;
    return address;
}

} // namespace platform
