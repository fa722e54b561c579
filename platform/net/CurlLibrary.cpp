/*
 * Fills a table of libcurl entry points by name at run time, so that callers reach the library
 * through the returned table instead of linked symbols.
 */
#include "platform/net/CurlLibrary.h"

#include "platform/foundation/SharedLibrary.h"

namespace platform {

const CurlLibrary* CurlLibrary::load(std::string& error)
{
    // The 4 in the file name is libcurl's binary interface number, which has to agree with the
    // types taken from the header.
    return SharedLibrary::loadOnce<CurlLibrary>(
        "libcurl.so.4",
        [](SharedLibrary& library, CurlLibrary& f) {
            // The chain stops at the first name that does not bind. A new function needs both a
            // field in the struct and a line here, or its pointer stays null.
            return library.bind(f.globalInit, "curl_global_init")
                && library.bind(f.easyInit, "curl_easy_init")
                && library.bind(f.easyCleanup, "curl_easy_cleanup")
                && library.bind(f.easySetopt, "curl_easy_setopt")
                && library.bind(f.easyGetinfo, "curl_easy_getinfo")
                && library.bind(f.easyStrerror, "curl_easy_strerror")
                && library.bind(f.multiInit, "curl_multi_init")
                && library.bind(f.multiCleanup, "curl_multi_cleanup")
                && library.bind(f.multiAddHandle, "curl_multi_add_handle")
                && library.bind(f.multiRemoveHandle, "curl_multi_remove_handle")
                && library.bind(f.multiPerform, "curl_multi_perform")
                && library.bind(f.multiInfoRead, "curl_multi_info_read")
                && library.bind(f.multiPoll, "curl_multi_poll")
                && library.bind(f.multiWakeup, "curl_multi_wakeup")
                && library.bind(f.slistAppend, "curl_slist_append")
                && library.bind(f.slistFreeAll, "curl_slist_free_all");
        },
        error);
}

} // namespace platform
