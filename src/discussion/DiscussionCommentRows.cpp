#include "discussion/DiscussionCommentRows.h"

#include "clients/discussion/DiscussionFields.h"
#include "platform/ui/TableView.h"

namespace hs {

using namespace platform;

std::shared_ptr<FamilySchoolCell> DiscussionCommentRows::body(
    const Content& content, int row, std::weak_ptr<FamilySchoolCellDelegate> delegate)
{
    // The time as the posts show it: without the server's trailing ".0".
    return FamilySchoolCell::comment(
        Rect(), row, std::move(delegate), content.title, discussionTimeTrimmed(content.time, 2), content.text);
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
