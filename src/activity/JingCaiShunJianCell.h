#pragma once
// One highlight moment: the poster's head (looked up on the community
// platform), name and time, the picture with a button over it, the text in a
// speech bubble, and the praise and comment counts with their buttons. Loads
// belong to the moment they were started for: a cell reused for another
// moment drops a head or picture that arrives for the earlier one.
#include "core/RequestSlot.h"
#include "clients/activity/UserHeader.h"
#include "core/ServiceResult.h"
#include "platform/ui/Image.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class MomentsInfo_sq;

class JingCaiShunJianCellDelegate {
public:
    virtual ~JingCaiShunJianCellDelegate() = default;
    virtual void dianBtnDown(int row) { (void)row; }
    virtual void pingLunBtnDown(int row) { (void)row; }
    virtual void capBtnDown(const platform::ImagePtr& image) { (void)image; }
};

class JingCaiShunJianCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "JingCaiShunJiancell";
    static constexpr const char* kHeadImage = "avatar_0.png";
    static constexpr const char* kPicturePlaceholder = "defaultVideo.png";
    static constexpr const char* kBubbleImage = "dh_jcsj.png";
    static constexpr double kHeight = 270;

    JingCaiShunJianCell();
    ~JingCaiShunJianCell() override;

    void configCell(const MomentsInfo_sq& info, int index);
    void prepareForReuse() override;
    // The community head address of a user id: "<community files>/avatar/<id>/big".
    static std::string headAddress(const std::string& userId);

    std::weak_ptr<JingCaiShunJianCellDelegate> delegate;
    int index() const { return index_; }
    const std::string& momentId() const { return momentId_; }

    std::shared_ptr<platform::ImageView> iconIV;
    std::shared_ptr<platform::ImageView> capIV;
    std::shared_ptr<platform::Label> userNameLabel;
    std::shared_ptr<platform::Label> timeLabel;
    std::shared_ptr<platform::Label> contentLabel;
    std::shared_ptr<platform::ImageView> contentIV;
    std::shared_ptr<platform::Label> starLabel;
    std::shared_ptr<platform::Label> commentLabel;
    std::shared_ptr<platform::Button> capButton;
    std::shared_ptr<platform::Button> dianZanButton;
    std::shared_ptr<platform::Button> pingLunButton;

    void capBtnDown();
    void dianZanBtnDown();
    void pingLunBtnDown();

private:
    void headAnswered(const std::string& momentId, const ServiceResult<UserHeader>& result);

    int index_ = -1;
    std::string momentId_;
    RequestSlot head_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
