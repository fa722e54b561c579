/*
 * Prepares a signed-in user, homework replies and a served voice clip for tests of the homework
 * screens. Constructing the fixture empties the homework collections in the process-wide Global
 * and signs in the teacher, so each test starts from the same state. A test then typically takes
 * an address from serveVoice, puts it into homework entries and hands these to serveList before
 * the screen asks for them.
 */
#include "VoiceHomeworkScreenTest.h"

#include "clients/chat/PlayerManager.h"
#include "core/Global.h"
#include "core/SNUser.h"
#include "platform/audio/AudioHardware.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/UserDefaults.h"
#include "support/VoiceTone.h"

#include <nlohmann/json.hpp>


using namespace hs;
using platform::Json;
using testsupport::LoopbackReply;

VoiceHomeworkScreenTest::VoiceHomeworkScreenTest()
{
    Global& global = Global::shareInstance();
    global.voice_homework_count.clear();
    global.checkcheckIdonedone.clear();
    global.checkIdArray.clear();
    signInAs("1");
}

// The player is shared by the whole process, so a clip still sounding or a delegate left attached
// would carry over into the next test.
VoiceHomeworkScreenTest::~VoiceHomeworkScreenTest()
{
    PlayerManager::sharedManager().stopPlaying();
    PlayerManager::sharedManager().setDelegate({});
    platform::AudioHardware::useDevices();
}

// Any type other than "1" gets the parent's values. The id goes into the defaults as text and into
// the user record as a number, and the two must agree.
void VoiceHomeworkScreenTest::signInAs(const std::string& type)
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("type", type);
    defaults.setString("id", type == "1" ? "2001" : "3001");
    defaults.setString("login_name", type == "1" ? "teacher01" : "parent01");
    auto user = std::make_shared<SNUser>();
    user->userId = type == "1" ? 2001 : 3001;
    user->name = type == "1" ? "王老师" : "李小明家长";
    SNUser::setCurrentUser(user);
}

// An empty voideurl gives the recording time "0.00s", any other "1.00s", the length of the served
// tone.
Json VoiceHomeworkScreenTest::homework(const std::string& msgid, const std::string& text, const std::string& imgurl,
    const std::string& voideurl, const std::string& receivers)
{
    return {{"msgid", msgid}, {"msgcontent", text}, {"messagecontent", text}, {"imgurl", imgurl},
        {"voideurl", voideurl}, {"recodetime", voideurl.empty() ? "0.00s" : "1.00s"}, {"receivename", receivers},
        {"sendid", "2001"}, {"username", "王老师"}, {"sendtime", "2026-12-13 08:00:00"}, {"commentcount", "2"}};
}

void VoiceHomeworkScreenTest::serveList(const Json& items)
{
    terminal.on("homeworklist", Json{{"result", 1}, {"desc", ""}, {"msglist", items}});
}

std::string VoiceHomeworkScreenTest::serveVoice(const std::string& path)
{
    // The handler captures these bytes by value because it answers requests after this function
    // has returned.
    const std::string bytes = testsupport::voiceToneFile();
    EXPECT_FALSE(bytes.empty());
    terminal.http().route(
        "GET", path, [bytes](const testsupport::RecordedRequest&) { return LoopbackReply::text(bytes, "audio/spx"); });
    return terminal.http().url(path);
}
