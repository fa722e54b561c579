#include "clients/familyschool/ContactSelection.h"

#include "clients/addressbook/ContactGroupList.h"
#include "clients/familyschool/ContactItem.h"

#include <set>

namespace hs {

ContactSelection ContactSelection::collect(const std::vector<ContactGroupList>& groups,
    const std::vector<std::vector<std::shared_ptr<ContactItem>>>& items)
{
    ContactSelection selection;
    bool first = true;
    std::set<std::string> taken;
    for (std::size_t g = 0; g < groups.size() && g < items.size(); ++g) {
        for (const auto& item : items[g]) {
            if (!item || !item->isChecked)
                continue;
            // One person in two groups (the teacher of both a parent's
            // classes) is one recipient of one message: named once.
            if (!item->Id.empty() && !taken.insert(item->Id).second)
                continue;
            if (!first) {
                selection.classIds += ",";
                selection.memberIds += ",";
                selection.names += ",";
            }
            first = false;
            selection.classIds += groups[g].group_id;
            selection.memberIds += item->Id;
            selection.names += item->title;
            selection.items.push_back(item);
        }
    }
    return selection;
}

} // namespace hs
