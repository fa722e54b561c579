#pragma once
// The base of the two work detail screens: asks for the work's detail once
// when the view loads (a spinner covers the box until a detail of status 1
// arrives), shows the work file as its picture and eight labels, and opens the
// work file itself in a web page from its preview button.
#include "clients/activity/WorkDetailInfo.h"
#include "clients/activity/WorkInfo_sq.h"
#include "core/RequestSlot.h"
#include "screenkit/HuoDongBaseVC.h"

#include <array>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class Image;
class ImageView;
class Label;
class ProgressHud;
class ScrollView;
} // namespace platform

namespace hs {

class ZuoPingDetailBase : public HuoDongBaseVC {
public:
    static constexpr const char* kLoadingText = "正在加载...";
    static constexpr const char* kDefaultImage = "defaultVideo.png";
    static constexpr const char* kPreviewTitle = "查看作品";
    // What a label shows until the detail fills it (and keeps for a null field).
    static constexpr const char* kDesignedText = "--";

    explicit ZuoPingDetailBase(WorkInfo_sq info);
    ~ZuoPingDetailBase() override;

    void viewDidLoad() override;
    void configVCWithWorkInfo(const WorkDetailInfo& detail);
    void doPreView();

    const WorkInfo_sq& info() const { return info_; }
    const std::optional<WorkDetailInfo>& detailInfo() const { return detailInfo_; }
    const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
    const std::shared_ptr<platform::ImageView>& iconIV() const { return iconIV_; }
    // The work file's picture: "defaultVideo.png" until the file itself loads as one.
    std::shared_ptr<const platform::Image> image() const;
    const std::shared_ptr<platform::Button>& previewButton() const { return previewButton_; }
    // The labels in this order: title, activity, place, school, class, author, votes, rank.
    enum Field { kTitle, kActivity, kPlace, kSchool, kClass, kAuthor, kVotes, kRank, kFieldCount };
    const std::shared_ptr<platform::Label>& label(Field field) const { return labels_[field]; }
    const std::shared_ptr<platform::Label>& zuoPingNameLabel() const { return labels_[kTitle]; }
    const std::shared_ptr<platform::Label>& bloneLabel() const { return labels_[kActivity]; }
    const std::shared_ptr<platform::Label>& diShiLabel() const { return labels_[kPlace]; }
    const std::shared_ptr<platform::Label>& scrollLabel() const { return labels_[kSchool]; }
    const std::shared_ptr<platform::Label>& classLabel() const { return labels_[kClass]; }
    const std::shared_ptr<platform::Label>& userNameLabel() const { return labels_[kAuthor]; }
    const std::shared_ptr<platform::Label>& piaoShuLabel() const { return labels_[kVotes]; }
    const std::shared_ptr<platform::Label>& paiMingLabel() const { return labels_[kRank]; }

protected:
    // The screen's title, set when the view loads.
    virtual std::string screenTitle() const = 0;
    // Room for a subclass's own button below the preview (the vote).
    virtual void addButtons(platform::View& box, double top) { (void)box, (void)top; }
    static std::shared_ptr<platform::Button> makeBoxButton(const platform::Rect& frame, const std::string& title);

private:
    WorkInfo_sq info_;
    std::optional<WorkDetailInfo> detailInfo_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<platform::ImageView> iconIV_;
    std::shared_ptr<platform::Button> previewButton_;
    std::array<std::shared_ptr<platform::Label>, kFieldCount> labels_;
    std::shared_ptr<platform::ProgressHud> loading_;
    RequestSlot detail_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
