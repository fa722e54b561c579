#pragma once
// A page of an older community album listing: the items of the reply's
// "msglist" in reply order (none when it is null or absent). Elements that are
// not objects read as items without values, as every key reads "".
#include "clients/community/AlbumCommentInfo_sq.h"
#include "clients/community/AlbumDetailInfo_sq.h"
#include "clients/community/AlbumInfo_sq.h"
#include "platform/foundation/Json.h"

#include <optional>
#include <vector>

namespace hs {

template<class Item>
class AlbumPage_sq {
public:
    std::vector<Item> albumList;

    // Nothing when "msglist" is there but no list (the reply cannot be read).
    static std::optional<AlbumPage_sq> fromDict(const platform::Json& dict)
    {
        AlbumPage_sq page;
        const platform::Json* list = platform::jsonFind(dict, "msglist");
        if (!list || list->is_null())
            return page;
        if (!list->is_array())
            return std::nullopt;
        for (const auto& element : *list)
            page.albumList.push_back(Item::fromDict(element));
        return page;
    }
};

using AlbumList_sq = AlbumPage_sq<AlbumInfo_sq>;
using AlbumDetailList_sq = AlbumPage_sq<AlbumDetailInfo_sq>;
using AlbumCommentList_sq = AlbumPage_sq<AlbumCommentInfo_sq>;

} // namespace hs
