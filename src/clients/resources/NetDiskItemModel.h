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

    // The file's name in the download folder: the id leads, so that two shared
    // files of one name are two files ("<id>_<file_name>"; the name alone without id).
    std::string localFileName() const;
};

} // namespace hs
