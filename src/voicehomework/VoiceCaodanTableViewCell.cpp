#include "voicehomework/VoiceCaodanTableViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "voicehomework/VoiceHomeworkTableViewCell.h"
#include "widgets/GlintTextView.h"

namespace hs {

using namespace platform;

namespace {
// The name and the text keep a gap from the avatar (10 to 58) and end where
// they always ended.
constexpr double kCaodanTextX = 68;
constexpr double kCaodanTextWidth = 310 - kCaodanTextX;
} // namespace

VoiceCaodanTableViewCell::VoiceCaodanTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    icon_ = std::make_shared<ImageView>(Image::named(VoiceHomeworkTableViewCell::kAvatarPlaceholder));
    icon_->setFrame(Rect(10, 10, 48, 48));
    icon_->setTag(1);
    name_ = std::make_shared<Label>(Rect(kCaodanTextX, 10, 260 - kCaodanTextX, 25));
    name_->setFont(Font("HelveticaNeue", 14));
    name_->setText("nickname");
    name_->setTag(2);
    date_ = std::make_shared<Label>(Rect(200, 5, 110, 30));
    date_->setFont(Font("HelveticaNeue", 10));
    date_->setTextColor(Color::gray());
    date_->setTextAlignment(TextAlignment::Right);
    date_->setTag(3);
    textView_ = std::make_shared<GlintTextView>(Rect(kCaodanTextX, 40, kCaodanTextWidth, 25));
    textView_->setBackgroundColor(Color::clear());
    textView_->setTextColor(Color::gray());
    textView_->setFont(Font("HelveticaNeue", 12));
    textView_->setTag(4);
    for (const View::Ptr& part : std::initializer_list<View::Ptr>{icon_, name_, date_, textView_})
        contentView()->addSubview(part);
}

VoiceCaodanTableViewCell::~VoiceCaodanTableViewCell() = default;

void VoiceCaodanTableViewCell::setComment(const HomeworkComment& comment)
{
    VoiceHomeworkTableViewCell::showAvatar(*icon_, comment.replyid);
    name_->setText(comment.replyusername);
    date_->setText(comment.replytime);
    const double height
        = TextMeasure::measure(comment.replycontent, Font("HelveticaNeue", 12), kCaodanTextWidth).height;
    textView_->setFrame(Rect(kCaodanTextX, 30, kCaodanTextWidth, height + 5));
    textView_->setText(comment.replycontent);
}

double VoiceCaodanTableViewCell::heightFor(const HomeworkComment& comment)
{
    return TextMeasure::measure(comment.replycontent, Font("HelveticaNeue", 14), 240).height + 65;
}

} // namespace hs
