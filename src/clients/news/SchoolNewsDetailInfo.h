#pragma once
// One school news item with its body, picture and reporter. The picture's
// address tells "no picture" (JSON null) apart from any other value: an absent
// key or an empty text still shows the picture's place.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class SchoolNewsDetailInfo {
public:
    std::string news_id; // always text: a number becomes its decimal text
    std::string news_name;
    std::string News_content; // "news_content"
    std::string Image_url; // "image_url" as text ("" when null or absent)
    bool imageIsNull = false; // "image_url" came as JSON null
    std::string Insert_time; // "insert_time"
    std::string User_name; // "user_name", the reporter

    static SchoolNewsDetailInfo fromDict(const platform::Json& dict);
};

} // namespace hs
