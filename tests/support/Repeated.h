#pragma once
// A piece of text repeated, for the long texts tests build.
#include <string>

namespace testsupport {

inline std::string repeated(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace testsupport
