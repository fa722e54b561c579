#pragma once
// The libcurl functions the network thread uses, resolved from the library when
// the first transfer goes out (libcurl is not linked: it pulls in some thirty
// libraries of its own, TLS, compression, name lookups, that a start which asks
// nothing of the network would load and relocate for nothing). The header gives
// the types only.
#include <curl/curl.h>

#include <string>

namespace platform {

struct CurlLibrary {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_setopt) easySetopt = nullptr;
    decltype(&curl_easy_getinfo) easyGetinfo = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    decltype(&curl_multi_init) multiInit = nullptr;
    decltype(&curl_multi_cleanup) multiCleanup = nullptr;
    decltype(&curl_multi_add_handle) multiAddHandle = nullptr;
    decltype(&curl_multi_remove_handle) multiRemoveHandle = nullptr;
    decltype(&curl_multi_perform) multiPerform = nullptr;
    decltype(&curl_multi_info_read) multiInfoRead = nullptr;
    decltype(&curl_multi_poll) multiPoll = nullptr;
    decltype(&curl_multi_wakeup) multiWakeup = nullptr;
    decltype(&curl_slist_append) slistAppend = nullptr;
    decltype(&curl_slist_free_all) slistFreeAll = nullptr;

    // The functions, loaded on the first call (from any thread) and kept for the
    // process; nullptr when libcurl or one of them is missing, `error` saying which.
    static const CurlLibrary* load(std::string& error);
};

} // namespace platform
