#pragma once
// A row of the recent-chat list: the other side's avatar, name, last message and
// its time, and a red badge with the number of unread messages on the avatar's
// top right corner (hidden at 0, "99+" from 100). The message is one line
// inside the row: the message view lays out every line of its text, and a
// second line lay over the next contact's name, time and badge.
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>
#include <vector>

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
    // The most of a message a preview looks at, in UTF-16 units: more than the
    // narrowest characters fill on the row's one line.
    static constexpr std::size_t kMaxPreviewLength = 200;
    // The message as the preview searches it: cut to kMaxPreviewLength (with
    // "…") before anything in it is looked at or laid out, line breaks as blanks.
    static std::string previewLine(const std::string& text);
    // The byte offsets where a preview may be cut: where a character starts,
    // never inside an emoji code ("[微笑]"), which would show its text instead of
    // its picture. A "[" with a "]" after it and no "[" between them begins a code.
    static std::vector<size_t> previewCuts(const std::string& text);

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
