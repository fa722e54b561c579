// The program's entry point. Until the application loop lands it prints the
// server configuration it would use (credentials masked) and exits.
#include "core/ServerConfig.h"

#include <cstdio>

int main(int, char**)
{
    std::fputs(ServerConfig::describeMasked().c_str(), stdout);
    return 0;
}
