#pragma once
// The study-resource client on the community file host: the terminal-style
// resource list ("api/res/getreslist") and detail ("getresinfo" on
// "terminal.do"), and the older net disk's upload of a local file into a folder
// of the partner's disk. The upload's outcome is announced as "hideUploadingMsg"
// with the object "succ", the reply's "desc" (absent when it has none) or
// "failed" (no reply), so the older upload page hears it wherever it started.
//
// The partner disk's folder listing is not offered: nothing asks for it, and
// its protocol sends the token in a GET query with the plain signing text as
// its signature.
#include "clients/resources/StudyResDetail.h"
#include "clients/resources/StudyResList.h"
#include "core/ServiceHttpClient.h"

#include <functional>
#include <string>

namespace hs {

class StudyResClient : public ServiceHttpClient {
public:
    template<class T>
    using Done = std::function<void(ServiceResult<T>)>;

    static constexpr const char* kListPath = "api/res/getreslist";
    static constexpr const char* kUploadFinishedNotification = "hideUploadingMsg";
    static constexpr const char* kUploadSucceeded = "succ";
    static constexpr const char* kUploadFailed = "failed";
    static constexpr const char* kFilePart = "fileupload";
    // The partner token the older net disk's requests carry, and the user's id.
    static constexpr const char* kTokenKey = "access_token_sq";

    static StudyResClient& sharedClient();

    // Records arrive whatever their "result"; the caller judges it.
    Ptr getStudyResList(const std::string& typeId, const std::string& subjectId, const std::string& gradeId,
        const std::string& version, int pageSize, const std::string& tag, const std::string& keystring,
        int pageNum, Done<StudyResList> done);
    Ptr getStudyResDetail(const std::string& resId, Done<StudyResDetail> done);

    // Multipart POST of "access_token", "v", "user_id", "folder_id" and the file
    // as "fileupload" to the partner host's disk upload path. A file that cannot
    // be read announces "failed" without sending.
    Ptr uploadfile(const std::string& folderId, const std::string& path);

    // The object "hideUploadingMsg" carries for an upload reply body: "succ" when
    // its JSON "result" reads 1, else its "desc" (nothing without one).
    static std::optional<std::string> uploadOutcome(const platform::Json& reply);
    // The content type of a file name's extension ("application/octet-stream" for others).
    static std::string contentTypeFor(const std::string& fileName);

    StudyResClient(const StudyResClient&) = delete;
    StudyResClient& operator=(const StudyResClient&) = delete;

private:
    StudyResClient();
};

} // namespace hs
