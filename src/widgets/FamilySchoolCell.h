#pragma once
// The body of one comment row: the writer's name, the time at the right, the
// comment text, an optional thumbnail, a separator under the row and a "举报"
// button. It is a plain view that the owner puts into a table cell's content
// view; every change of one of its properties lays it out again, so the frame
// it has after the last one is the row's frame. Owners set the tag (the row)
// and the delegate first, then title, time, text and thumbnail, then read the
// frame.
#include "widgets/CommentBodyView.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
} // namespace platform

namespace hs {

class FamilySchoolCellDelegate {
public:
    virtual ~FamilySchoolCellDelegate() = default;
    // The report's content for the row of this tag ("" sends nothing).
    virtual std::string OnCommentId(int tag) = 0;
    // Whether the report was accepted.
    virtual void OnReportRet(bool ok) = 0;
};

class FamilySchoolCell : public CommentBodyView {
public:
    static constexpr const char* kReportTitle = "举报";

    explicit FamilySchoolCell(const platform::Rect& frame = platform::Rect());
    ~FamilySchoolCell() override;
    // The body of one comment row: `row` is its tag, which names the row to the
    // delegate's report.
    static std::shared_ptr<FamilySchoolCell> comment(const platform::Rect& frame, int row,
        std::weak_ptr<FamilySchoolCellDelegate> delegate, const std::string& title, const std::string& time,
        const std::string& text);

    // Not owned.
    void setM_delegate(std::weak_ptr<FamilySchoolCellDelegate> delegate)
    {
        m_delegate_ = std::move(delegate);
    }

    // Sends the report of this row, unless one of this body is still running.
    void reportBtnClicked();
    bool isReporting() const { return *reporting_; }

    const std::shared_ptr<platform::ImageView>& backgroudImageView() const { return separatorView(); }
    const std::shared_ptr<platform::Button>& reportBtn() const { return reportBtn_; }

private:
    // The separator under the row and the report button at the text's end.
    void didRelayout() override;

    std::weak_ptr<FamilySchoolCellDelegate> m_delegate_;
    std::shared_ptr<platform::Button> reportBtn_;
    // Shared with the running report's callback, which may outlive the body.
    std::shared_ptr<bool> reporting_ = std::make_shared<bool>(false);
};

} // namespace hs
