#pragma once
// One file on a community net disk. Every field holds the reply's value under its
// key as text; a missing key leaves it empty.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class NetDiskItemModel {
public:
    std::string id;
    std::string file_desc;
    std::string file_url;
    std::string upload_time;
    std::string file_name;
    std::string sharedByName;
    std::string sharedByNickName;

    static NetDiskItemModel fromDict(const platform::Json& dict);
};

} // namespace hs
