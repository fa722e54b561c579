#pragma once
// One comment under a voice homework: the commenter's avatar, name and time,
// and the comment with its emoji codes drawn as pictures.
#include "clients/voicehomework/HomeworkComment.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class GlintTextView;

class VoiceCaodanTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "Cell222";

    VoiceCaodanTableViewCell();
    ~VoiceCaodanTableViewCell() override;

    void setComment(const HomeworkComment& comment);
    // The row height of a comment.
    static double heightFor(const HomeworkComment& comment);

    const std::shared_ptr<platform::ImageView>& icon() const { return icon_; }
    const std::shared_ptr<platform::Label>& name() const { return name_; }
    const std::shared_ptr<platform::Label>& date() const { return date_; }
    const std::shared_ptr<GlintTextView>& textView() const { return textView_; }

private:
    std::shared_ptr<platform::ImageView> icon_;
    std::shared_ptr<platform::Label> name_;
    std::shared_ptr<platform::Label> date_;
    std::shared_ptr<GlintTextView> textView_;
};

} // namespace hs
