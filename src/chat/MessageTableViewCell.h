#pragma once
// A row of the recent-chat list: the other side's avatar, name, last message and
// its time, and a red badge with the number of unread messages on the avatar's
// top right corner (hidden at 0, "99+" from 100). The message is one line
// inside the row: the message view lays out every line of its text, and a
// second line lay over the next contact's name, time and badge.
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class GlintTextView;

class MessageTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kBadgeImage = "tab_number";
    static constexpr const char* kBadgeOverflowText = "99+";

    explicit MessageTableViewCell(std::string reuseIdentifier = {});
    ~MessageTableViewCell() override;

    const std::shared_ptr<platform::ImageView>& avatorImageView() const { return avatorImageView_; }
    const std::shared_ptr<platform::Label>& name() const { return name_; }
    const std::shared_ptr<GlintTextView>& message() const { return message_; }
    const std::shared_ptr<platform::Label>& time() const { return time_; }
    const std::shared_ptr<platform::ImageView>& badgeImageView() const { return badgeImageView_; }
    const std::shared_ptr<platform::Label>& badgeLabel() const { return badgeLabel_; }

    // The newest message as one line: cut with "…" where it runs past the
    // message view (its line breaks as blanks).
    void setPreviewText(const std::string& text);
    static constexpr const char* kCutMark = "…";

    int badgeNumber() const { return badgeNumber_; }
    // 0 hides the badge; 1 to 99 show the number; 100 or more show "99+".
    void setBadgeNumber(int number);

private:
    std::shared_ptr<platform::ImageView> avatorImageView_;
    std::shared_ptr<platform::Label> name_;
    std::shared_ptr<GlintTextView> message_;
    std::shared_ptr<platform::Label> time_;
    std::shared_ptr<platform::ImageView> badgeImageView_;
    std::shared_ptr<platform::Label> badgeLabel_;
    int badgeNumber_ = 0;
};

} // namespace hs
