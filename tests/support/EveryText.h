#pragma once
// Every text of one to `longest` pieces taken from `units`, for checking a
// hand-written scanner against the expression it stands for.
#include <cstddef>
#include <string>
#include <vector>

template<class Each>
void forEveryText(const std::vector<std::string>& units, std::size_t longest, Each each)
{
    std::size_t count = 1;
    for (std::size_t length = 1; length <= longest; ++length) {
        count *= units.size();
        for (std::size_t n = 0; n < count; ++n) {
            std::string text;
            for (std::size_t i = 0, rest = n; i < length; ++i, rest /= units.size())
                text += units[rest % units.size()];
            each(text);
        }
    }
}
