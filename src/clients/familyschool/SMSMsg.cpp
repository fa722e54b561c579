/*
 * Turns one message record into text fields and works out the heights of its list row. fromDict
 * leaves all heights at 0, so one of the calculate methods has to run before totalheight means
 * anything. They share textHeight for measuring and overwrite contentheight and totalheight, so a
 * message holds the measure of one row layout at a time.
 */
#include "clients/familyschool/SMSMsg.h"

#include "clients/familyschool/MessageScreenParams.h"
#include "core/FilteredText.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Font.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <nlohmann/json.hpp>

namespace hs {

namespace {

constexpr double kSmsMsgMaxHeight = 10000;

} // namespace

SMSMsg SMSMsg::fromDict(const platform::Json& dict)
{
    SMSMsg m;
    m.msg_id = FilteredText::stringWithFilted(dict, "msg_id");
    m.content = platform::jsonText(dict, "content");
    m.timestamp = platform::jsonText(dict, "timestamp");
    m.sendername = platform::jsonText(dict, "sendername");
    m.senderid = platform::jsonText(dict, "senderid");
    m.sendUserId = platform::jsonText(dict, "sendUserId");
    m.msg_type = platform::jsonText(dict, "msg_type");
    m.receiver = platform::jsonText(dict, "receiver");
    m.student_id = platform::jsonText(dict, "student_id");
    return m;
}

double SMSMsg::textHeight(const std::string& text, double size, bool bold, double width)
{
    // Empty text takes no room, and calculateHeight relies on this 0 to notice a missing sender
    // name.
    if (text.empty())
        return 0;
    const platform::Font font
        = bold ? platform::Font::boldSystemFont(size) : platform::Font::systemFont(size);
    // Laid out no further than the row shows it.
    const double height = platform::TextMeasure::measure(text, font, width, 0, kSmsMsgMaxHeight).height;
    return height > kSmsMsgMaxHeight ? kSmsMsgMaxHeight : height;
}

void SMSMsg::calculateHeight()
{
    // The box comes from the shared screen parameters at the moment of measuring; a later change
    // there does not alter heights already stored.
    const std::string box = MessageScreenParams::commandType();
    const double title = textHeight(sendername, 15, true, 190);
    // Without a name the title line still keeps 20 points, so the row does not collapse.
    titleheight = title > 0 ? title : 20;
    const double width = platform::Screen::kWidth - 50;
    contentheight = box == MessageScreenParams::kSendBox ? textHeight(receiver, 12, false, width)
                                                         : textHeight(content, 13, false, width);
    // A title of 20 and a content of 40 give 20 + 8 + 10 + 8 + 40 + 8 = 94.
    totalheight = titleheight + 8 + 10 + 8 + contentheight + 8;
}

void SMSMsg::calculateHeight3()
{
    contentheight = textHeight(content, 13, false, 290);
    // A content of 40 gives 84; titleheight plays no part in this layout.
    totalheight = contentheight + 36 + 8;
}

void SMSMsg::calculateHeight2()
{
    contentheight = textHeight(receiver, 15, false, 290);
    totalheight = contentheight + 36 + 8;
}

} // namespace hs
