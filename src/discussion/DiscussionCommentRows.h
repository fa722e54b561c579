#pragma once
// The rows of the discussion's comment lists: a FamilySchoolCell body (title,
// time without the trailing ".0", text, "举报" reporting through its delegate
// with the row as tag) inside a reused table cell.
#include "platform/ui/TableViewCell.h"
#include "widgets/FamilySchoolCell.h"

#include <memory>
#include <string>

namespace platform {
class TableView;
}

namespace hs {

class DiscussionCommentRows {
public:
    static constexpr const char* kCellIdentifier = "CellIdentifier";
    static constexpr int kBodyTag = 1001;

    struct Content {
        const std::string& title;
        const std::string& time;
        const std::string& text;
    };

    static std::shared_ptr<FamilySchoolCell> body(
        const Content& content, int row, std::weak_ptr<FamilySchoolCellDelegate> delegate);
    // A reused cell showing `body` in place of the one it held.
    static platform::TableViewCell::Ptr cell(platform::TableView& table, const std::shared_ptr<FamilySchoolCell>& body);
};

} // namespace hs
