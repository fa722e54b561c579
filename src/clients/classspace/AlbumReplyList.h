#pragma once
// The list replies of the first-generation album commands: "result" ("1" is
// success) and "desc" as text, and one record per element of "msglist" in the
// reply's order. A "msglist" that is null, missing or no list leaves the list
// empty; "result" and "desc" are still read.
#include "clients/classspace/AlbumCommentInfo.h"
#include "clients/classspace/AlbumDetailInfo.h"
#include "clients/classspace/AlbumInfo.h"

#include "platform/foundation/Json.h"

#include <string>
#include <vector>

namespace hs {

template<class Record>
class AlbumReplyList {
public:
    std::string result;
    std::string desc;
    std::vector<Record> items;

    bool succeeded() const { return result == "1"; }

    static AlbumReplyList fromDict(const platform::Json& dict)
    {
        AlbumReplyList list;
        list.result = platform::jsonText(dict, "result");
        list.desc = platform::jsonText(dict, "desc");
        const platform::Json* entries = platform::jsonFind(dict, "msglist");
        if (entries && entries->is_array())
            for (const auto& entry : *entries)
                list.items.push_back(Record::fromDict(entry));
        return list;
    }
};

using AlbumList = AlbumReplyList<AlbumInfo>; // "getalbums"
using AlbumDetailList = AlbumReplyList<AlbumDetailInfo>; // "getalbumsdetail"
using AlbumCommentList = AlbumReplyList<AlbumCommentInfo>; // "getalbumcomment"

} // namespace hs
