#pragma once
// One post of the second-generation discussion board: the author's avatar and
// name, the time, the counts "转发(f) 评论(c)", the text as HTML (emoticons as
// pictures of the emoticon folder) and, for a forward, a grey box with the
// forwarded author, time and text; the post's picture under its text and the
// forwarded post's under the forwarded text, 80 points square, fitted. The list
// fills the post's HTML texts and heights (TalkText) before a row is measured
// or set up; the cell is reused, and what a post lacks is hidden.
#include "clients/discussion/TalkInfo.h"
#include "platform/ui/TableViewCell.h"
#include "widgets/LPBaseCell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
class WebView;
} // namespace platform

namespace hs {

class TalkForwardBox;

class Talk_StatusCell : public LPBaseCell {
public:
    static constexpr const char* kReuseIdentifier = "Talk_StatusCell";
    static constexpr double kTextX = 50;
    static constexpr double kTextTop = 52;
    static constexpr double kPictureSize = 80;
    // The forward box stands left of the texts, as wide as the row allows.
    static constexpr double kForwardBoxX = 30;

    explicit Talk_StatusCell(platform::TableViewCellStyle style = platform::TableViewCellStyle::Default,
        const std::string& reuseIdentifier = kReuseIdentifier);
    // A reused row drops the post it showed (its forward box out of sight).
    void reset() override;
    ~Talk_StatusCell() override;

    void setupCell(const TalkInfo& post);
    // The row's height from the post's measured text heights.
    static double rowHeight(const TalkInfo& post);
    // "转发(f) 评论(c)" unless the record has its count text.
    static std::string countText(const TalkInfo& post);

    const std::shared_ptr<platform::Label>& userNameLB() const { return userNameLB_; }
    const std::shared_ptr<platform::Label>& countLB() const { return countLB_; }
    const std::shared_ptr<platform::Label>& timeLB() const { return timeLB_; }
    const std::shared_ptr<platform::Label>& fromLB() const { return fromLB_; }
    const std::shared_ptr<platform::WebView>& label() const { return label_; }
    // Nothing before the first forward this cell showed.
    const std::shared_ptr<platform::View>& reView() const;
    const std::shared_ptr<platform::Label>& reUsernameLabel() const;
    const std::shared_ptr<platform::Label>& reTimeLabel() const;
    const std::shared_ptr<platform::WebView>& reLabel() const;
    const std::shared_ptr<platform::ImageView>& contentImage() const { return contentImage_; }
    // Nothing before the first forward this cell showed.
    const std::shared_ptr<platform::ImageView>& reContentImage() const { return reContentImage_; }

private:
    void makeBox();

    std::shared_ptr<platform::ImageView> avatarImage_;
    std::shared_ptr<platform::Label> userNameLB_;
    std::shared_ptr<platform::Label> countLB_;
    std::shared_ptr<platform::Label> timeLB_;
    std::shared_ptr<platform::Label> fromLB_;
    std::shared_ptr<platform::WebView> label_;
    std::unique_ptr<TalkForwardBox> reBox_;
    std::shared_ptr<platform::ImageView> contentImage_;
    std::shared_ptr<platform::ImageView> reContentImage_;
};

} // namespace hs
