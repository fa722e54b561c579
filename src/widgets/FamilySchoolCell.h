#pragma once
// The body of one comment row: the writer's name, the time at the right, the
// comment text, an optional thumbnail, a separator under the row and a "举报"
// button. It is a plain view that the owner puts into a table cell's content
// view; every change of one of its properties lays it out again, so the frame
// it has after the last one is the row's frame. Owners set the tag (the row)
// and the delegate first, then title, time, text and thumbnail, then read the
// frame.
#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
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

class FamilySchoolCell : public platform::View {
public:
    static constexpr const char* kReportTitle = "举报";
    static constexpr double kWidth = 320;

    explicit FamilySchoolCell(const platform::Rect& frame = platform::Rect());
    ~FamilySchoolCell() override;

    const std::string& titleText() const { return titleText_; }
    void setTitleText(const std::string& text);
    const std::string& timeText() const { return timeText_; }
    void setTimeText(const std::string& text);
    const std::string& contentText() const { return contentText_; }
    void setContentText(const std::string& text);
    // Its picture is copied into the body's own thumbnail view; nothing: none.
    const std::shared_ptr<platform::ImageView>& thumbnailImage() const { return thumbnailImage_; }
    void setThumbnailImage(std::shared_ptr<platform::ImageView> image);
    const std::shared_ptr<platform::ImageView>& headImage() const { return headImage_; }
    void setHeadImage(std::shared_ptr<platform::ImageView> image);
    // Not owned.
    void setM_delegate(std::weak_ptr<FamilySchoolCellDelegate> delegate)
    {
        m_delegate_ = std::move(delegate);
    }

    // Sends the report of this row, unless one of this body is still running.
    void reportBtnClicked();
    bool isReporting() const { return *reporting_; }

    const std::shared_ptr<platform::ImageView>& headImageView() const { return headImageView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
    const std::shared_ptr<platform::Label>& textLabel() const { return textLabel_; }
    const std::shared_ptr<platform::ImageView>& backgroudImageView() const { return backgroudImageView_; }
    const std::shared_ptr<platform::Button>& reportBtn() const { return reportBtn_; }
    // Made by the first thumbnail.
    const std::shared_ptr<platform::ImageView>& thumbnailImageView() const { return thumbnailImageView_; }

private:
    enum class Key { Title, Time, Content, Thumbnail, Head };
    void relayout(Key key);

    std::string titleText_;
    std::string timeText_;
    std::string contentText_;
    std::shared_ptr<platform::ImageView> thumbnailImage_;
    std::shared_ptr<platform::ImageView> headImage_;
    std::weak_ptr<FamilySchoolCellDelegate> m_delegate_;
    std::shared_ptr<platform::ImageView> headImageView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> timeLabel_;
    std::shared_ptr<platform::Label> textLabel_;
    std::shared_ptr<platform::ImageView> backgroudImageView_;
    std::shared_ptr<platform::Button> reportBtn_;
    std::shared_ptr<platform::ImageView> thumbnailImageView_;
    // Shared with the running report's callback, which may outlive the body.
    std::shared_ptr<bool> reporting_ = std::make_shared<bool>(false);
};

} // namespace hs
