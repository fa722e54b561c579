#pragma once
// Inputs may name any address (a picture of a page, a server of a frame). A
// target that can start requests calls keepFetchesOnLoopback() first: every
// request then goes to a proxy on a closed loopback port and fails at once,
// while loopback addresses (never proxied) stay loopback.
#include <cstdlib>
#include <initializer_list>

inline void keepFetchesOnLoopback()
{
    for (const char* name : {"http_proxy", "https_proxy", "HTTPS_PROXY", "ALL_PROXY", "all_proxy"})
        ::setenv(name, "http://127.0.0.1:9", 1);
    ::unsetenv("no_proxy");
    ::unsetenv("NO_PROXY");
}
