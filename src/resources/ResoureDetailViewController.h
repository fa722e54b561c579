#pragma once
// "详情": one learning resource (title, introduction, grade, textbook version,
// subject, views, downloads, upload time, size), asked for once. Once it came,
// the right button downloads its file into the user's download folder, or
// opens the file when it is there already; a finished download turns the
// button to opening. No resource: "获取数据失败" and no button.
//
// The file's name is "<res_id>_<res_name>" with the extension of the address's
// last path segment (query and fragment left out), cleaned into one path
// component: two resources of one title do not share a file.
#include "clients/resources/ResourceObj.h"
#include "core/RequestSlot.h"
#include "resources/DownloadView.h"
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
class ProgressHud;
class View;
} // namespace platform

namespace hs {

class ResoureDetailViewController : public HuoDongBaseVC, public DownloadViewDelegate {
public:
    static constexpr const char* kTitle = "详情";
    static constexpr const char* kFailed = "获取数据失败";
    static constexpr const char* kIntroCaption = "资源简介";
    static constexpr const char* kDownloadImage = "title_btn_download";
    static constexpr const char* kOpenImage = "title_btn_open";
    static constexpr const char* kSheetTitle = "下载资源";
    static constexpr double kIntroCaptionHeight = 30;

    // `rscid`: the resource's id as decimal text.
    explicit ResoureDetailViewController(std::string rscid);
    ~ResoureDetailViewController() override;

    void viewDidLoad() override;
    void loadDetail();
    void download();
    // Shows the download sheet for the resource's file and starts it.
    void startDown();
    // A tap outside the download sheet leaves it open; its cancel button pauses.
    bool dismissOnBackTap() const { return false; }
    void open();
    void downloadViewCompleted(DownloadView& sheet) override;

    // The name the resource's file takes in the download folder (before cleaning).
    static std::string fileName(const ResourceObj& resource);
    // The resource's own name with its address's extension ("期中试卷.pdf"):
    // what the preview's bar shows of the file stored under fileName().
    static std::string documentName(const ResourceObj& resource);
    // The file in the user's download folder; nothing without a login name.
    std::optional<std::string> localPath() const;

    const std::string& rscid() const { return rscid_; }
    const std::optional<ResourceObj>& resourcedetail() const { return resourcedetail_; }
    // Absent until the detail came.
    const std::shared_ptr<platform::Button>& downloadButton() const { return download_btn_; }
    bool isLoading() const { return detail_.isBusy(); }
    const std::shared_ptr<platform::View>& resourceIntroView() const { return resourceIntroView_; }
    const std::shared_ptr<platform::View>& otherInfoView() const { return otherInfoView_; }

private:
    void show(const ResourceObj& resource);
    // The introduction's block grows with its text, never below its caption.
    void adjustView(const std::string& text);
    // The text's height wrapped in the label, with room around it.
    static double heightForLabel(const platform::Label& label, const std::string& text);
    void setButton(bool downloaded);

    std::string rscid_;
    std::optional<ResourceObj> resourcedetail_;
    std::shared_ptr<platform::Label> name_;
    std::shared_ptr<platform::Label> desc_;
    std::shared_ptr<platform::Label> resourceIntroLabel_;
    std::shared_ptr<platform::ImageView> resourceIntroBg_;
    std::shared_ptr<platform::ImageView> resourceIntroContentBg_;
    std::shared_ptr<platform::View> resourceIntroView_;
    std::shared_ptr<platform::View> otherInfoView_;
    std::shared_ptr<platform::Label> facts_[7];
    std::shared_ptr<platform::Button> download_btn_;
    std::shared_ptr<platform::ProgressHud> hud_;
    RequestSlot detail_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
