/*
 * Reads one net-disk entry leniently, value by value as text, and builds the name it is stored
 * under locally.
 */
#include "clients/resources/NetDiskItemModel.h"

#include "platform/foundation/Json.h"

namespace hs {

NetDiskItemModel NetDiskItemModel::fromDict(const platform::Json& dict)
{
    NetDiskItemModel item;
    // Anything but a JSON object gives an item whose fields are all empty, not an error.
    if (!dict.is_object())
        return item;
    item.id = platform::jsonText(dict, "id");
    item.file_desc = platform::jsonText(dict, "file_desc");
    item.file_url = platform::jsonText(dict, "file_url");
    item.upload_time = platform::jsonText(dict, "upload_time");
    item.file_name = platform::jsonText(dict, "file_name");
    item.sharedByName = platform::jsonText(dict, "sharedByName");
    item.sharedByNickName = platform::jsonText(dict, "sharedByNickName");
    return item;
}

std::string NetDiskItemModel::localFileName() const
{
    // Id "7" with "a.txt" gives "7_a.txt"; with an empty id the result is "a.txt", without a
    // leading underscore.
    return id.empty() ? file_name : id + "_" + file_name;
}

} // namespace hs
