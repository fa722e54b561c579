#pragma once
// One pupil's work as a 145 by 150 tile: its picture, title, votes and rank.
// A touch that begins and ends on the tile reports the tile's tag (the work's
// index in its list); a touch that the table takes over for scrolling is
// cancelled and reports nothing.
#include "platform/ui/View.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class WorkInfo_sq;

class ZuoPingViewDelegate {
public:
    virtual ~ZuoPingViewDelegate() = default;
    virtual void zuoPingViewDidTouchDown(int tag) = 0;
};

class ZuoPingView : public platform::View {
public:
    static constexpr double kWidth = 145;
    static constexpr double kHeight = 150;
    static constexpr const char* kDefaultImage = "defaultVideo.png";
    static constexpr const char* kVotesImage = "classic_votes.png";

    explicit ZuoPingView(const WorkInfo_sq& info);

    std::weak_ptr<ZuoPingViewDelegate> delegate;

    const std::shared_ptr<platform::ImageView>& imageView() const { return imageView_; }
    const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
    const std::shared_ptr<platform::Label>& votesLabel() const { return votesLabel_; }
    const std::shared_ptr<platform::Label>& rankLabel() const { return rankLabel_; }

    void touchesBegan(const platform::Touch& touch) override;
    void touchesEnded(const platform::Touch& touch) override;
    void touchesCancelled(const platform::Touch& touch) override;

private:
    std::shared_ptr<platform::ImageView> imageView_;
    std::shared_ptr<platform::Label> titleLabel_;
    std::shared_ptr<platform::Label> votesLabel_;
    std::shared_ptr<platform::Label> rankLabel_;
    bool touched_ = false;
};

} // namespace hs
