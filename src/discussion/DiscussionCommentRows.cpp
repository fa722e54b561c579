#include "discussion/DiscussionCommentRows.h"

#include "clients/discussion/DiscussionFields.h"
#include "platform/ui/TableView.h"

namespace hs {

using namespace platform;

std::shared_ptr<FamilySchoolCell> DiscussionCommentRows::body(
    const Content& content, int row, std::weak_ptr<FamilySchoolCellDelegate> delegate)
{
    auto body = std::make_shared<FamilySchoolCell>(Rect());
    body->setTag(row);
    body->setM_delegate(std::move(delegate));
    body->setTitleText(content.title);
    // The time as the posts show it: without the server's trailing ".0".
    body->setTimeText(discussionTimeTrimmed(content.time, 2));
    body->setContentText(content.text);
    return body;
}

TableViewCell::Ptr DiscussionCommentRows::cell(TableView& table, const std::shared_ptr<FamilySchoolCell>& body)
{
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, kCellIdentifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    }
    if (auto old = cell->contentView()->viewWithTag(kBodyTag))
        old->removeFromSuperview();
    // The body's tag names its row for the report; the holder view carries the lookup tag.
    auto holder = std::make_shared<View>(body->frame());
    holder->setTag(kBodyTag);
    holder->addSubview(body);
    cell->contentView()->addSubview(holder);
    return cell;
}

} // namespace hs
