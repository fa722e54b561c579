#pragma once
// What the recipient picker hands to the screen that opened it: the chosen
// members' class ids, member ids and names, each joined with "," (one entry per
// member, so a class id repeats for each chosen member of its class), and the
// chosen items themselves, group by group in reply order. A member ticked in
// two groups (one id) is taken once, with the first group's class id.
#include <memory>
#include <string>
#include <vector>

namespace hs {

class ContactGroupList;
class ContactItem;

class ContactSelection {
public:
    std::string classIds;
    std::string memberIds;
    std::string names;
    std::vector<std::shared_ptr<ContactItem>> items;

    // The checked items of `items` (one list per group, same order as `groups`).
    static ContactSelection collect(const std::vector<ContactGroupList>& groups,
        const std::vector<std::vector<std::shared_ptr<ContactItem>>>& items);
};

} // namespace hs
