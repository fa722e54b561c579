#include "widgets/FamilySchoolCell.h"

#include "familyschool/SMSClinet.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMeasure.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

namespace {

std::shared_ptr<Label> familyCellLabel()
{
    auto label = std::make_shared<Label>(Rect());
    label->setBackgroundColor(Color::clear());
    label->setNumberOfLines(0);
    return label;
}

Size familyCellTextSize(const std::string& text, const Font& font)
{
    Size size = TextMeasure::measure(text, font, 255);
    if (size.height > 10000)
        size.height = 10000;
    return size;
}

} // namespace

FamilySchoolCell::FamilySchoolCell(const Rect& frame) : View(frame)
{
    headImageView_ = std::make_shared<ImageView>(Rect(5, 5, 30, 30));
    addSubview(headImageView_);
    titleLabel_ = familyCellLabel();
    timeLabel_ = familyCellLabel();
    textLabel_ = familyCellLabel();
    addSubview(titleLabel_);
    addSubview(timeLabel_);
    addSubview(textLabel_);
    backgroudImageView_ = std::make_shared<ImageView>(Rect(5, 5, 280, 0));
    addSubview(backgroudImageView_);
    sendSubviewToBack(backgroudImageView_.get());

    reportBtn_ = std::make_shared<Button>(Rect(), ButtonType::Custom);
    reportBtn_->setBackgroundColor(Color::clear());
    reportBtn_->setTitle(kReportTitle);
    reportBtn_->setTitleColor(Color::black());
    reportBtn_->titleLabel()->setFont(Font::systemFont(12));
    reportBtn_->addTarget(this, &FamilySchoolCell::reportBtnClicked, ControlEvent::TouchUpInside);
    addSubview(reportBtn_);
}

FamilySchoolCell::~FamilySchoolCell() = default;

void FamilySchoolCell::setTitleText(const std::string& text)
{
    titleText_ = text;
    relayout(Key::Title);
}

void FamilySchoolCell::setTimeText(const std::string& text)
{
    timeText_ = text;
    relayout(Key::Time);
}

void FamilySchoolCell::setContentText(const std::string& text)
{
    contentText_ = text;
    relayout(Key::Content);
}

void FamilySchoolCell::setThumbnailImage(std::shared_ptr<ImageView> image)
{
    thumbnailImage_ = std::move(image);
    relayout(Key::Thumbnail);
}

void FamilySchoolCell::setHeadImage(std::shared_ptr<ImageView> image)
{
    headImage_ = std::move(image);
    relayout(Key::Head);
}

void FamilySchoolCell::relayout(Key key)
{
    switch (key) {
    case Key::Title:
        titleLabel_->setText(titleText_);
        titleLabel_->setTextColor(Color::blueColor());
        titleLabel_->setFont(Font::named("Arial-Bold", 15));
        titleLabel_->setFrame(Rect(15, 10, 180, 20));
        break;
    case Key::Time: {
        timeLabel_->setText(timeText_);
        timeLabel_->setFont(Font::named("Arial", 11));
        timeLabel_->setTextColor(Color(0.6, 0.4, 0.2));
        const Size size = familyCellTextSize(timeText_, timeLabel_->font());
        timeLabel_->setFrame(Rect(310 - size.width, 15, size.width, size.height));
        break;
    }
    case Key::Content: {
        textLabel_->setText(contentText_);
        textLabel_->setBackgroundColor(Color::clear());
        const Size size = familyCellTextSize(contentText_, textLabel_->font());
        textLabel_->setFrame(Rect(15, titleLabel_->frame().height() + 10, size.width, size.height));
        const Size fitted = textLabel_->sizeThatFits(Size{280, 0});
        textLabel_->setFrame(Rect(textLabel_->frame().origin, fitted));
        bringSubviewToFront(textLabel_.get());
        break;
    }
    case Key::Thumbnail:
        if (!thumbnailImageView_ && thumbnailImage_) {
            thumbnailImageView_ = std::make_shared<ImageView>(Rect(60, 20, 60, 60));
            thumbnailImageView_->setBackgroundColor(Color::blueColor());
            addSubview(thumbnailImageView_);
        }
        if (thumbnailImageView_) {
            thumbnailImageView_->setImage(thumbnailImage_ ? thumbnailImage_->image() : nullptr);
            Rect frame = thumbnailImageView_->frame();
            frame.origin.y = textLabel_->frame().height() + 10;
            thumbnailImageView_->setFrame(frame);
        }
        break;
    case Key::Head:
        break;
    }

    const double height = titleLabel_->frame().height() + textLabel_->frame().height()
        + (thumbnailImageView_ ? thumbnailImageView_->frame().height() : 0) + 15;
    setFrame(Rect(frame().x(), frame().y(), kWidth, height));
    backgroudImageView_->setFrame(Rect(0, height, kWidth, 1));
    if (auto separator = Image::named("list_bg"))
        backgroudImageView_->setImage(separator->stretchable(40, 40));
    reportBtn_->setFrame(Rect(282, textLabel_->frame().maxY() - 15, 30, 20));
}

void FamilySchoolCell::reportBtnClicked()
{
    // A report needs a content from the owner; without one nothing is sent.
    auto delegate = m_delegate_.lock();
    if (!delegate || *reporting_)
        return;
    const std::string content = delegate->OnCommentId(tag());
    if (content.empty())
        return;
    *reporting_ = true;
    std::weak_ptr<FamilySchoolCellDelegate> weakDelegate = m_delegate_;
    SMSClinet::sharedClient().report(
        content, [weakDelegate, reporting = reporting_](ServiceResult<Json> result) {
            *reporting = false;
            const bool accepted = result && jsonInt(result.value(), "result") == 1;
            if (auto owner = weakDelegate.lock())
                owner->OnReportRet(accepted);
        });
}

} // namespace hs
