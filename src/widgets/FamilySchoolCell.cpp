/*
 * Adds a report button to the comment body and runs one report at a time. A tap asks the delegate
 * for the content by the view's tag, sends it through the shared client, and passes the outcome
 * back to the delegate. The reporting flag goes up just before sending and comes down in the
 * reply.
 */
#include "widgets/FamilySchoolCell.h"

#include "clients/familyschool/SMSClinet.h"

#include "platform/foundation/Json.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

FamilySchoolCell::FamilySchoolCell(const Rect& frame)
    : CommentBodyView(frame,
        Measures{.titleLines = 0,
            .textTop = 10,
            .textWidth = 280,
            .textExtraHeight = 0,
            // At the text's height alone it covered the
            // text's lower lines.
            .thumbnailBelowText = true,
            .rowExtraHeight = 15})
{
    addSeparator();

    reportBtn_ = std::make_shared<Button>(Rect(), ButtonType::Custom);
    reportBtn_->setBackgroundColor(Color::clear());
    reportBtn_->setTitle(kReportTitle);
    reportBtn_->setTitleColor(Color::black());
    reportBtn_->titleLabel()->setFont(Font::systemFont(12));
    reportBtn_->addTarget(this, &FamilySchoolCell::reportBtnClicked, ControlEvent::TouchUpInside);
    addSubview(reportBtn_);
}

std::shared_ptr<FamilySchoolCell> FamilySchoolCell::comment(const Rect& frame, int row,
    std::weak_ptr<FamilySchoolCellDelegate> delegate, const std::string& title, const std::string& time,
    const std::string& text)
{
    auto body = std::make_shared<FamilySchoolCell>(frame);
    body->setTag(row);
    body->setM_delegate(std::move(delegate));
    body->setTitleText(title);
    body->setTimeText(time);
    body->setContentText(text);
    return body;
}

FamilySchoolCell::~FamilySchoolCell() = default;

void FamilySchoolCell::didRelayout()
{
    // From 15 above the text's end and 20 tall, the button reaches 5 points below it.
    reportBtn_->setFrame(Rect(282, textLabel()->frame().maxY() - 15, 30, 20));
}

void FamilySchoolCell::reportBtnClicked()
{
    // A report needs a content from the owner; without one nothing is sent.
    auto delegate = m_delegate_.lock();
    if (!delegate || *reporting_)
        return;
    // Asked before the flag is set, so an empty answer leaves the button ready for another tap.
    const std::string content = delegate->OnCommentId(tag());
    if (content.empty())
        return;
    *reporting_ = true;
    std::weak_ptr<FamilySchoolCellDelegate> weakDelegate = m_delegate_;
    // The callback captures the flag and a weak delegate but not this, so the reply may come after
    // the body has gone.
    SMSClinet::sharedClient().report(
        content, [weakDelegate, reporting = reporting_](ServiceResult<Json> result) {
            *reporting = false;
            // A failed call counts as not accepted; the check of result comes first because
            // value() needs one.
            const bool accepted = result && jsonInt(result.value(), "result") == 1;
            if (auto owner = weakDelegate.lock())
                owner->OnReportRet(accepted);
        });
}

} // namespace hs
