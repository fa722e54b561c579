#pragma once
// The screen parameters of the family-school message screens: an opener writes
// category, box, label and send type into fixed user-defaults keys right before
// it creates the next screen, which copies them when it is created. A key an
// opener does not write keeps the value of the previous hand-over.
#include <string>
#include <utility>
#include <vector>

namespace hs {

class MessageScreenParams {
public:
    static constexpr const char* kSmsType = "smstype";
    static constexpr const char* kCommandType = "commandType";
    static constexpr const char* kSmsTitle = "smstitle";
    static constexpr const char* kSendType = "sendType";
    static constexpr const char* kReply = "reply";
    static constexpr const char* kReport = "REPORT";
    static constexpr const char* kFlashFamNum = "flash_famNum";

    static constexpr const char* kReceiveBox = "receive_box";
    static constexpr const char* kSendBox = "send_box";
    static constexpr const char* kFavBox = "fav_box";
    static constexpr const char* kSchedule = "getschedule";

    // The stored values ("" when unset).
    static std::string smstype();
    static std::string commandType();
    static std::string smstitle();
    static std::string sendType();
    static std::string reply();
    static std::string report();

    // One hand-over: the keys in the order written, the unread counter (if any)
    // set to the number 0, and what the opener sets on the created screen.
    struct Opening {
        std::vector<std::pair<std::string, std::string>> writes;
        std::string counterKey;
        std::string title;
        std::string ID; // the message box's lucky-draw page
        std::string familyType; // the counter the message box lowers
        std::string officeType;
    };

    // The entries of the micro-campus hub. `userType` is the hub's user type
    // ("1" teacher); the entry box is "receive_box" for types "2" and "3" and
    // "send_box" for every other type.
    enum class HubEntry { Notice, Homework, Score, Comment, ParentTeacher, Office, Timetable, Favourites };
    static Opening hubEntry(HubEntry entry, const std::string& userType);

    // The rows of the message menu of the parent-teacher box (0 write, 1 inbox,
    // 2 outbox) for the signed-in user's "type", and of the office-SMS box.
    static Opening boxMenu(int row, const std::string& userType);
    static Opening officeMenu(int row);

    // Writes the keys of `opening` in order, then its counter.
    static void write(const Opening& opening);
};

} // namespace hs
