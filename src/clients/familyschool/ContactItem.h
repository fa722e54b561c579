#pragma once
// One selectable recipient of the recipient picker, made from a contact-group
// member. The score screens keep a student's scores in it.
#include <memory>
#include <string>
#include <vector>

namespace hs {

class ContactGroupMember;

class ContactItem {
public:
    std::string title; // the member's name
    std::string Id; // the member's user id
    std::string tel;
    std::string order_status; // "0": may be chosen
    std::string order_des; // why not, when not
    bool isChecked = false;
    bool isDisable = false;
    std::vector<std::string> scoreArray;

    bool isChoosable() const { return order_status == "0"; }

    static std::shared_ptr<ContactItem> fromMember(const ContactGroupMember& member);
};

} // namespace hs
