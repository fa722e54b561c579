#pragma once
// One class group of the group list, with its members and the expanded state of
// its header in the member list.
#include "clients/chat/IMClientMember.h"
#include "platform/foundation/JsonFwd.h"

#include <string>
#include <vector>

namespace hs {

class IMClientGroupItem {
public:
    long long classid = 0;
    std::string count;
    std::string desc;
    std::string itemid;
    std::string name;
    std::string role;
    std::string type;
    std::vector<IMClientMember> memberList; // empty when the reply holds null

    bool isOpened() const { return opened_; }
    void setOpened(bool opened) { opened_ = opened; }

    static IMClientGroupItem fromDict(const platform::Json& group);
    // Every field and member, with the header closed.
    IMClientGroupItem copy() const;

private:
    bool opened_ = false;
};

} // namespace hs
