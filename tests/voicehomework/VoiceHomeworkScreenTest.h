#pragma once
// The fixture of the voice homework screens: a signed-in teacher or parent,
// homework replies of the fake terminal, a voice file it serves, and waits.
#include "clients/voicehomework/HomeworkEntity.h"
#include "support/ScreenTest.h"

#include "platform/foundation/Json.h"

#include <string>

class VoiceHomeworkScreenTest : public ScreenTest {
protected:
    VoiceHomeworkScreenTest();
    ~VoiceHomeworkScreenTest() override;

    // Type "1" teacher 2001, "3" parent 3001: the user defaults and the user record.
    static void signInAs(const std::string& type);
    // One homework of a "homeworklist" reply.
    static platform::Json homework(const std::string& msgid, const std::string& text,
        const std::string& imgurl = "", const std::string& voideurl = "", const std::string& receivers = "");
    // Answers "homeworklist" with these homework.
    void serveList(const platform::Json& items);
    // A one-second tone as an Ogg Speex file, served at `path` by the terminal's host; its address.
    std::string serveVoice(const std::string& path);
};
