#pragma once
// One student's scores on the score screen: the student and the score typed in
// each subject column (keyed by the column's number).
#include <map>
#include <string>

namespace hs {

class QLNScoreModel {
public:
    std::string receveId;
    std::string username;
    std::map<int, std::string> kindDic;
};

} // namespace hs
