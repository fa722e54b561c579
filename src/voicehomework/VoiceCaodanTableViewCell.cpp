#include "voicehomework/VoiceCaodanTableViewCell.h"

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"
#include "voicehomework/VoiceHomeworkTableViewCell.h"
#include "widgets/GlintTextView.h"
#include "widgets/ShownText.h"

#include <cmath>

namespace hs {

using namespace platform;

VoiceCaodanTableViewCell::VoiceCaodanTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    icon_ = std::make_shared<ImageView>(Image::named(VoiceHomeworkTableViewCell::kAvatarPlaceholder));
    icon_->setFrame(Rect(10, 10, 48, 48));
    icon_->setTag(1);
    name_ = std::make_shared<Label>(Rect(60, 10, 200, 25));
    name_->setFont(Font("HelveticaNeue", 14));
    name_->setText("nickname");
    name_->setTag(2);
    date_ = std::make_shared<Label>(Rect(200, 5, 110, 30));
    date_->setFont(Font("HelveticaNeue", 10));
    date_->setTextColor(Color::gray());
    date_->setTextAlignment(TextAlignment::Right);
    date_->setTag(3);
    textView_ = std::make_shared<GlintTextView>(Rect(60, 40, 250, 25));
    textView_->setBackgroundColor(Color::clear());
    textView_->setTextColor(Color::gray());
    textView_->setFont(Font("HelveticaNeue", 12));
    textView_->setTag(4);
    // A comment is shown whole up to the longest the service keeps; a longer
    // one (another server, an older store) costs the row no more.
    textView_->setMaxShownLength(ShownText::kLongestKept);
    for (const View::Ptr& part : std::initializer_list<View::Ptr>{icon_, name_, date_, textView_})
        contentView()->addSubview(part);
}

VoiceCaodanTableViewCell::~VoiceCaodanTableViewCell() = default;

void VoiceCaodanTableViewCell::setComment(const HomeworkComment& comment)
{
    VoiceHomeworkTableViewCell::showAvatar(*icon_, comment.replyid);
    name_->setText(comment.replyusername);
    date_->setText(comment.replytime);
    textView_->setText(comment.replycontent);
    // As high as the text view draws the text: measured as plain text, it was
    // shorter than its lines.
    const double height = GlintTextView::measure(*textView_, textView_->text(), 250);
    textView_->setFrame(Rect(60, 30, 250, std::ceil(height) + 5));
}

double VoiceCaodanTableViewCell::heightFor(const HomeworkComment& comment)
{
    return TextMeasure::measure(ShownText::cut(comment.replycontent, ShownText::kLongestKept), Font("HelveticaNeue", 14), 240).height + 65;
}

} // namespace hs
