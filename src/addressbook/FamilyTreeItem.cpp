/*
 * Builds a tree node by moving its three strings into place; children stays unset, which marks
 * students as not yet fetched.
 */
#include "addressbook/FamilyTreeItem.h"

namespace hs {

FamilyTreeItem::FamilyTreeItem(std::string name, std::string phone, std::string tmp)
    : name(std::move(name)), phone(std::move(phone)), tmp(std::move(tmp))
{
}

FamilyTreeItem::Ptr FamilyTreeItem::dataObjectWithName(std::string name, std::string phone, std::string tmp)
{
    return std::make_shared<FamilyTreeItem>(std::move(name), std::move(phone), std::move(tmp));
}

} // namespace hs
