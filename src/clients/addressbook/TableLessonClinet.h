#pragma once
// The timetable client: the four terminal commands of a class's timetable. Every
// reply, of reads and saves alike, becomes one TableLessonMsgList whatever its
// "result"; the caller judges it. The class travels as "class_id" with every
// command: callers pass the class they show (storedClassId() is the signed-in
// user's own), and a command without a class is refused before anything is sent.
// Period lists are sent as JSON texts built by the JSON library.
#include "clients/addressbook/TableLessonMsgList.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <string>
#include <vector>

namespace hs {

class TableLessonClinet : public ServiceHttpClient {
public:
    using Done = std::function<void(ServiceResult<TableLessonMsgList>)>;

    static constexpr const char* kNoClass = "没有班级,无法读取课程表";

    static TableLessonClinet& sharedClient();

    // "getschedule": the periods of the day `date` ("yyyyMMdd").
    Ptr get_TableLesson(const std::string& classId, const std::string& date, Done done);
    // "getscheduletemplate": the class's periods of a school day, without subjects.
    Ptr get_Template(const std::string& classId, Done done);
    // "savescheduletemplate": the template; subjects are not sent.
    Ptr save_Template(const std::string& classId, const std::vector<TableLessonMsg>& periods, Done done);
    // "saveschedule": the periods of weekday `day` ("0" Sunday ... "6" Saturday).
    Ptr save_TableLesson(const std::string& classId, const std::string& day,
        const std::vector<TableLessonMsg>& periods, Done done);

    // The class under the user default "classid" that the sign-in stores ("" when none).
    static std::string storedClassId();
    // The "msglist" texts: keys in the protocol's order (tag, start_time, end_time,
    // and subject_name for a day), values escaped as JSON, no blanks.
    static std::string dayListText(const std::vector<TableLessonMsg>& periods);
    static std::string templateListText(const std::vector<TableLessonMsg>& periods);

private:
    TableLessonClinet();
    Ptr send(
        const std::string& classId, const std::string& commandType, platform::FormFields fields, Done done);
};

} // namespace hs
