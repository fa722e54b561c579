/*
 * Sends the reads and saves of a class timetable through one shared client. The public commands
 * differ only in command name and fields; all of them pass through send(), which adds the class or
 * refuses the command. For the saves, the periods are first turned into one JSON text that travels
 * as a single form field.
 */
#include "clients/addressbook/TableLessonClinet.h"

#include "core/ServerConfig.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"

#include <nlohmann/json.hpp>

namespace hs {

namespace {

std::string timetableListText(const std::vector<TableLessonMsg>& periods, bool withSubjects)
{
    // The ordered form keeps the protocol's key order (the plain one sorts them).
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const auto& period : periods) {
        // A braced list made only of pairs that start with a text becomes a JSON object, so a
        // morning period gives {"tag":"1","start_time":"08:00","end_time":"08:45"}.
        nlohmann::ordered_json entry{
            {"tag", period.tag}, {"start_time", period.start_time}, {"end_time", period.end_time}};
        // A template entry lacks the key altogether rather than carrying an empty subject.
        if (withSubjects)
            entry["subject_name"] = period.subject_name;
        list.push_back(std::move(entry));
    }
    // Broken UTF-8 becomes U+FFFD rather than failing the whole list.
    return list.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace

TableLessonClinet& TableLessonClinet::sharedClient()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static TableLessonClinet& client = *new TableLessonClinet;
    return client;
}

TableLessonClinet::TableLessonClinet() : ServiceHttpClient(ServerConfig::kTerminalBaseURL, "application/json")
{
}

std::string TableLessonClinet::storedClassId()
{
    return platform::UserDefaults::standard().stringForKey("classid");
}

std::string TableLessonClinet::dayListText(const std::vector<TableLessonMsg>& periods)
{
    return timetableListText(periods, true);
}

std::string TableLessonClinet::templateListText(const std::vector<TableLessonMsg>& periods)
{
    return timetableListText(periods, false);
}

ServiceHttpClient::Ptr TableLessonClinet::send(
    const std::string& classId, const std::string& commandType, platform::FormFields fields, Done done)
{
    // The completion is moved into the posted task, so this branch has to return before the call
    // below would use it. Posting also means that the completion does not run inside the caller's
    // own call.
    if (classId.empty()) {
        // Refused as the service would refuse it, on the next turn of the loop.
        platform::RunLoop::main().post([done = std::move(done)] {
            if (done)
                done(CallError::refused(platform::Json{{"result", 0}, {"desc", kNoClass}}));
        });
        // There is no request to hand back. Callers must accept null here and still expect the
        // completion.
        return nullptr;
    }
    fields["class_id"] = classId;
    return call<TableLessonMsgList>(
        Command::service(commandType, std::move(fields)), ResultCheck::None, std::move(done));
}

ServiceHttpClient::Ptr TableLessonClinet::get_TableLesson(
    const std::string& classId, const std::string& date, Done done)
{
    return send(classId, "getschedule", {{"date", date}}, std::move(done));
}

ServiceHttpClient::Ptr TableLessonClinet::get_Template(const std::string& classId, Done done)
{
    return send(classId, "getscheduletemplate", {}, std::move(done));
}

ServiceHttpClient::Ptr TableLessonClinet::save_Template(
    const std::string& classId, const std::vector<TableLessonMsg>& periods, Done done)
{
    return send(classId, "savescheduletemplate", {{"msglist", templateListText(periods)}}, std::move(done));
}

ServiceHttpClient::Ptr TableLessonClinet::save_TableLesson(
    const std::string& classId, const std::string& day, const std::vector<TableLessonMsg>& periods, Done done)
{
    return send(classId, "saveschedule", {{"msglist", dayListText(periods)}, {"day", day}}, std::move(done));
}

} // namespace hs
