/*
 * Shows groups as a tree, fetches a group's students when it is first opened and sends a dial
 * request when a student is tapped. getListData serves both levels: a group reply appends roots to
 * data_, a student reply goes to showStudents, which fills the children of the group that asked.
 * The tree reads only these nodes, so each change to them is followed by a reload. The node fields
 * change meaning by level: phone is the group id on a root and the number on a child, tmp is the
 * fetched mark on a root and the student id on a child.
 */
#include "addressbook/FamiliarityNumberViewController.h"

#include "clients/addressbook/FamiliaryNumClient.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"

namespace hs {

using platform::Color;
using platform::TreeItem;

namespace {

// The cast holds because childOfItem hands the tree nothing but nodes of data_ and their children.
// A null item means the root level and must be handled before the result is used.
FamilyTreeItem* familyNode(const TreeItem& item)
{
    return static_cast<FamilyTreeItem*>(item.get());
}

} // namespace

FamiliarityNumberViewController::FamiliarityNumberViewController()
{
    setTitle(kTabTitle);
}

FamiliarityNumberViewController::~FamiliarityNumberViewController() = default;

void FamiliarityNumberViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    getListData(FamiliaryNumClient::kGroups, "");
    platform::Rect frame = view()->bounds();
    frame.origin.y += 22;
    treeView_ = std::make_shared<platform::TreeTableView>(frame);
    treeView_->setDelegate(sharedAs<FamiliarityNumberViewController>());
    treeView_->setDataSource(sharedAs<FamiliarityNumberViewController>());
    treeView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::SingleLine);
    treeView_->reloadData();
    view()->addSubview(treeView_);
}

void FamiliarityNumberViewController::getListData(const std::string& grouptype, const std::string& groupid)
{
    // This one flag picks the overlay, the slot and the branch of the reply, so loading students
    // does not replace a running load of groups.
    const bool groups = grouptype == FamiliaryNumClient::kGroups;
    // A replaced request's overlay goes with it.
    auto& hud = groups ? groupsHud_ : studentsHud_;
    if (hud)
        hud->hide(false);
    hud = platform::ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(kLoadingText);
    // The students fill the node that asked for them, whatever was tapped since.
    FamilyTreeItem::Ptr asking;
    // The tapped position is tried first, so of two groups with the same id the tapped one gets
    // the students; the loop then takes the first match. A negative position becomes a huge size_t
    // and fails the bound. Without a match asking stays null and showStudents drops the reply.
    if (!groups) {
        const auto tapped = static_cast<size_t>(positionInSiblings_);
        if (tapped < data_.size() && data_[tapped]->phone == groupid)
            asking = data_[tapped];
        for (size_t i = 0; !asking && i < data_.size(); ++i)
            if (data_[i]->phone == groupid)
                asking = data_[i];
    }
    RequestSlot& slot = groups ? groups_ : students_;
    slot.start([&](auto done) { FamiliaryNumClient::sharedClient().getstudentinfo(grouptype, groupid, done); },
        [this, groups, asking](ServiceResult<StudentInfoList> result) {
            auto& ended = groups ? groupsHud_ : studentsHud_;
            ended->hide(true);
            ended.reset();
            // A call without an answer shows the fixed text, a refused one the service's desc.
            // Both leave the nodes untouched, so a group still unfetched is asked for again at the
            // next tap.
            if (!result)
                return OverlayHudHelper::showMsg(kFailureText, *view());
            const StudentInfoList& reply = result.value();
            if (!reply.succeeded())
                return OverlayHudHelper::showMsg(reply.desc, *view());
            if (!groups)
                return showStudents(asking, reply);
            // Groups are added to data_ without clearing it, so a second group load would list
            // them twice. The "0" marks a group whose students have not come.
            for (const auto& group : reply.groupList)
                data_.push_back(FamilyTreeItem::dataObjectWithName(group.group_name, group.group_id, "0"));
            treeView_->reloadData();
        });
}

void FamiliarityNumberViewController::showStudents(const FamilyTreeItem::Ptr& group, const StudentInfoList& reply)
{
    if (!group)
        return;
    // Of several groups in one reply, the last one's students remain.
    for (const auto& students : reply.groupList) {
        // Starts an empty list in each pass: a reply with groups of 3 and 2 students leaves 2
        // children, not 5.
        group->children.emplace();
        // Set even when the group has no members, so an empty group counts as answered. A reply
        // without any group leaves the mark as it was.
        group->tmp = "1";
        for (const auto& student : students.group_members)
            group->children->push_back(
                FamilyTreeItem::dataObjectWithName(student.studentname, student.tel, student.studentid));
    }
    // The reload comes first, so the tree has read the new children before it is told to open
    // their group.
    treeView_->reloadData();
    treeView_->expandRowForItem(group, platform::TableViewRowAnimation::Left);
}

void FamiliarityNumberViewController::teacherp2pDial(const std::string& tel, const std::string& studentId)
{
    // Tested before the overlay is made, so a tap during a running dial leaves no second overlay
    // behind. The overlay is a local that the reply handler holds, which ties it to its own
    // request.
    if (dial_.isBusy())
        return;
    auto hud = platform::ProgressHud::showHUDAddedTo(*view(), true);
    hud->setLabelText(kLoadingText);
    dial_.start(
        [&](auto done) {
            FamiliaryNumClient::sharedClient().teacherp2pDial(FamiliaryNumClient::kTeacherDial, tel, studentId, done);
        },
        [this, hud](ServiceResult<ResultMsg> result) {
            hud->hide(true);
            OverlayHudHelper::showMsg(result ? result.value().desc : kFailureText, *view());
        });
}

int FamiliarityNumberViewController::numberOfChildrenOfItem(platform::TreeTableView&, const TreeItem& item)
{
    if (!item)
        return static_cast<int>(data_.size());
    // The list is absent until students have come, and counts as 0 like an empty one.
    const auto& children = familyNode(item)->children;
    return children ? static_cast<int>(children->size()) : 0;
}

TreeItem FamiliarityNumberViewController::childOfItem(platform::TreeTableView&, int index, const TreeItem& item)
{
    // A negative index turns into a huge size_t, so the one upper bound below catches it as well;
    // an index out of range gives null.
    const auto at = static_cast<size_t>(index);
    if (!item)
        return at < data_.size() ? data_[at] : nullptr;
    const auto& children = familyNode(item)->children;
    return children && at < children->size() ? (*children)[at] : nullptr;
}

platform::TableViewCell::Ptr FamiliarityNumberViewController::cellForItem(
    platform::TreeTableView&, const TreeItem& item, const platform::TreeNodeInfo& info)
{
    auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Subtitle, kCellIdentifier);
    cell->textLabel().setText(familyNode(item)->name);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    if (info.depth == 0) {
        cell->contentView()->setBackgroundColor(Color(0.85, 0.85, 0.85, 1));
        if (auto* detail = cell->detailTextLabel())
            detail->setTextColor(Color::white());
    } else if (auto* detail = cell->detailTextLabel()) {
        detail->setTextColor(Color::black());
    }
    return cell;
}

void FamiliarityNumberViewController::didSelectRowForItem(
    platform::TreeTableView&, const TreeItem& item, const platform::TreeNodeInfo& info)
{
    FamilyTreeItem* node = familyNode(item);
    if (info.depth == 0) {
        // Stored before getListData, which reads it to find the asking group: a tap on the third
        // group sets 2, and data_[2] is tried first.
        positionInSiblings_ = info.positionInSiblings;
        // A group whose students came only opens and closes.
        if (!node->isFetched())
            getListData(FamiliaryNumClient::kStudentsOfGroup, node->phone);
    } else if (info.depth == 1) {
        // The request goes out at the tap, without a question first, using the number and student
        // id that showStudents put in the node.
        teacherp2pDial(node->phone, node->tmp);
    }
}

} // namespace hs
