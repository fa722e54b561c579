#pragma once
// One family-school message of a box page ("msglist" entry), with the heights of
// its list row, worked out once when the row first comes on screen.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class SMSMsg {
public:
    // JSON null and absent keys read as empty text, so nothing downstream
    // (measuring, labels, commands) meets a null.
    std::string msg_id;
    std::string content;
    std::string timestamp;
    std::string sendername;
    std::string senderid;
    std::string sendUserId;
    std::string msg_type;
    std::string receiver;
    std::string student_id;
    double titleheight = 0;
    double contentheight = 0;
    double totalheight = 0; // 0 until the row is measured
    bool isSelect = false;
    bool isClicked = false;

    static SMSMsg fromDict(const platform::Json& dict);

    // Row of a message box: the title line on `sendername`, the text block on
    // `receiver` in the outbox (the screen parameter "commandType" is "send_box")
    // and on `content` in every other box.
    void calculateHeight();
    // Row of the office-SMS box: `content` at 290 points.
    void calculateHeight3();
    // As calculateHeight3 on `receiver` in a larger font.
    void calculateHeight2();

    // The height `text` takes wrapped at `width` in the system font of `size`.
    static double textHeight(const std::string& text, double size, bool bold, double width);
};

} // namespace hs
