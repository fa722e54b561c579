// The recent-chat row's unread badge: hidden at 0, the number up to 99, "99+"
// beyond, always as wide as "99+" and centred on the avatar's corner, and hidden
// again when a reused row gets a conversation without unread messages.
#include "chat/MessageTableViewCell.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <gtest/gtest.h>

using namespace hs;

TEST(ChatListRowsTest, TheBadgeShowsTheUnreadCount)
{
    const struct {
        int number;
        bool shown;
        const char* text;
    } cases[] = {{0, false, ""}, {1, true, "1"}, {99, true, "99"}, {100, true, "99+"}, {250, true, "99+"},
        {-3, false, ""}};
    MessageTableViewCell cell("row");
    const auto frame = cell.badgeImageView()->frame();
    EXPECT_DOUBLE_EQ(frame.x() + frame.width() / 2, 50);
    EXPECT_DOUBLE_EQ(frame.y() + frame.height() / 2, 10);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        MessageTableViewCell fresh;
        for (MessageTableViewCell* row : {&cell, &fresh}) {
            row->setBadgeNumber(c.number);
            EXPECT_EQ(!row->badgeImageView()->isHidden(), c.shown);
            if (c.shown) {
                EXPECT_EQ(row->badgeLabel()->text(), c.text);
            }
            EXPECT_EQ(row->badgeImageView()->frame(), frame) << "the width is fixed at creation";
        }
    }
    // A reused row for a conversation with nothing unread.
    cell.setBadgeNumber(7);
    cell.prepareForReuse();
    cell.setBadgeNumber(0);
    EXPECT_TRUE(cell.badgeImageView()->isHidden());
}
