#pragma once
// The family-number client of the service terminal: a parent's numbers (read,
// save, delete), dial requests the service carries out, and a teacher's groups
// with the students and their families' numbers. Replies reach the completion
// whatever their "result"; the caller judges it.
#include "clients/addressbook/FamiliarityNumberList.h"
#include "clients/addressbook/StudentInfoList.h"
#include "core/ResultMsg.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <string>

namespace hs {

class FamiliaryNumClient : public ServiceHttpClient {
public:
    template<class T>
    using Done = std::function<void(ServiceResult<T>)>;

    // "type" of editteacherfamiliaritynumber.
    static constexpr const char* kSaveNumber = "0";
    static constexpr const char* kDeleteNumber = "1";
    // "type" of teacher_p2p_dial.
    static constexpr const char* kParentDial = "0";
    static constexpr const char* kTeacherDial = "1";
    // "grouptype" of getstudentinfo.
    static constexpr const char* kGroups = "1";
    static constexpr const char* kStudentsOfGroup = "2";

    static FamiliaryNumClient& sharedClient();

    // The argument is not sent: the form carries the envelope alone.
    Ptr queryTeacherFamiliarityNumber(const std::string& unused, Done<FamiliarityNumberList> done);
    // Saves ("0") or deletes ("1") slot `position` ("1" to "5").
    Ptr editteacherfamiliaritynumber(const std::string& type, const std::string& position,
        const std::string& name, const std::string& tel, Done<ResultMsg> done);
    // Asks the service to dial `tel`: "0" a parent's family number (no student id),
    // "1" a teacher the number kept for the student.
    Ptr teacherp2pDial(
        const std::string& type, const std::string& tel, const std::string& studentId, Done<ResultMsg> done);
    // "1" with an empty id: the groups; "2" with a group id: its students.
    Ptr getstudentinfo(const std::string& grouptype, const std::string& groupid, Done<StudentInfoList> done);

private:
    FamiliaryNumClient();
};

} // namespace hs
