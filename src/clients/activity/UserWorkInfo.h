#pragma once
// What one work or highlight upload sends: its form values and the file part's
// name and type.
#include <string>

namespace hs {

class UserWorkInfo {
public:
    std::string m_strEventId;
    std::string m_strWorkType;
    std::string m_strWorkCity;
    std::string m_strWorkSchool;
    std::string m_strWorkClass;
    std::string m_strUserName;
    std::string m_strWorkName;
    std::string m_strWorkFile; // file name of the part "work_file": "upload.jpg", "upload.mov"
    std::string m_strMimeType; // "image/jpeg", "video/quicktime"
};

} // namespace hs
