#pragma once
// One node of the teacher's family-number tree: a group (a class) at the top,
// with its students below once they were fetched.
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hs {

class FamilyTreeItem {
public:
    using Ptr = std::shared_ptr<FamilyTreeItem>;

    FamilyTreeItem(std::string name, std::string phone, std::string tmp);
    static Ptr dataObjectWithName(std::string name, std::string phone, std::string tmp);

    // A group: its name. A student: the student's name.
    std::string name;
    // A group: its id. A student: the number kept for the student's family.
    std::string phone;
    // A group: "0" until its students came, then "1". A student: the student's id.
    std::string tmp;
    // A group's students once fetched, in reply order; nothing before.
    std::optional<std::vector<Ptr>> children;

    bool isFetched() const { return tmp == "1"; }
};

} // namespace hs
