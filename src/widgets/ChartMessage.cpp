/*
 * Fills a chat message from a JSON dictionary, keeping the whole dictionary beside the fields read
 * from it.
 */
#include "widgets/ChartMessage.h"

namespace hs {

void ChartMessage::setDict(const platform::Json& dictionary)
{
    dict = dictionary;
    icon = platform::jsonText(dictionary, "icon");
    time = platform::jsonText(dictionary, "time");
    content = platform::jsonText(dictionary, "content");
    // Not checked against Side; other numbers are kept as they come.
    messageType = int(platform::jsonInt(dictionary, "type"));
}

ChartMessage ChartMessage::fromDict(const platform::Json& dictionary)
{
    ChartMessage message;
    message.setDict(dictionary);
    return message;
}

} // namespace hs
