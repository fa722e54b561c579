#pragma once
// "上传照片": uploads the picked photo with its caption into the album chosen.
// No album chosen: an alert, and nothing is sent; "上传" stays disabled while
// an upload runs.
#include "community/CommunityUploadPage.h"

#include "core/RequestSlot.h"

namespace hs {

class UploadPic_sqViewController;

class UploadPic_sqViewControllerDelegate {
public:
    virtual ~UploadPic_sqViewControllerDelegate() = default;
    virtual void UploadPic_sqViewControllerDidUploadPic(UploadPic_sqViewController& page) = 0;
};

class UploadPic_sqViewController : public CommunityUploadPage {
public:
    static constexpr const char* kTitle = "上传照片";

    UploadPic_sqViewController();

    void setDelegate(std::weak_ptr<UploadPic_sqViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    void uploadpic() override;

protected:
    platform::Color albumColor() const override;

private:
    std::weak_ptr<UploadPic_sqViewControllerDelegate> delegate_;
    RequestSlot upload_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
