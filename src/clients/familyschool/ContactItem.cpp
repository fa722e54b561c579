#include "clients/familyschool/ContactItem.h"

#include "clients/addressbook/ContactGroupMember.h"

namespace hs {

std::shared_ptr<ContactItem> ContactItem::fromMember(const ContactGroupMember& member)
{
    auto item = std::make_shared<ContactItem>();
    item->title = member.name;
    item->Id = member.user_id;
    item->tel = member.tel;
    item->order_status = member.order_status;
    item->order_des = member.order_des;
    return item;
}

} // namespace hs
