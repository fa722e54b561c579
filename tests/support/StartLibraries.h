#pragma once
// The libraries each object loaded in this process asks the dynamic loader for
// at start (its DT_NEEDED entries), as "object: library": what a library opened
// only at its first use must never be among, but for its own.
#include <elf.h>
#include <link.h>

#include <string>
#include <vector>

namespace testsupport {

inline std::vector<std::string> startLibraries()
{
    std::vector<std::string> found;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string object = info->dlpi_name ? info->dlpi_name : "";
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_DYNAMIC)
                    continue;
                const auto* dynamic
                    = reinterpret_cast<const ElfW(Dyn)*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
                const char* strings = nullptr;
                for (const auto* d = dynamic; d->d_tag != DT_NULL; ++d)
                    if (d->d_tag == DT_STRTAB)
                        strings = reinterpret_cast<const char*>(d->d_un.d_ptr); // relocated by glibc
                for (const auto* d = dynamic; strings && d->d_tag != DT_NULL; ++d)
                    if (d->d_tag == DT_NEEDED)
                        static_cast<std::vector<std::string>*>(out)->push_back(
                            object + ": " + (strings + d->d_un.d_val));
            }
            return 0;
        },
        &found);
    return found;
}

// The entries in which an object asks for `library`, leaving out the objects whose
// own name holds it (the library itself, or its own kin such as libpoppler-glib
// asking for libpoppler): those are loaded only once it is opened.
inline std::vector<std::string> startLibrariesAskingFor(const std::string& library)
{
    std::vector<std::string> asking;
    for (const std::string& entry : startLibraries()) {
        const auto colon = entry.find(": ");
        if (entry.find(library) < colon)
            continue;
        if (entry.find(library, colon) != std::string::npos)
            asking.push_back(entry);
    }
    return asking;
}

} // namespace testsupport
