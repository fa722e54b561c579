#pragma once
// A chat class group as the group list shows it: its name, its members and
// whether the list shows them (the open flag serves the list only).
#include <string>
#include <vector>

namespace hs {

class IMClientGroupItem {
public:
    std::string name;
    // Members by id; the list reads only how many there are.
    std::vector<std::string> memberList;

    bool isOpened() const { return opened_; }
    void setOpened(bool opened) { opened_ = opened; }

private:
    bool opened_ = false;
};

} // namespace hs
