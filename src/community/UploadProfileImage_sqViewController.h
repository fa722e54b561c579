#pragma once
// "上传头像": uploads the picked photo as the user's avatar; the caption and
// the album are not sent.
#include "community/CommunityUploadPage.h"

#include "core/RequestSlot.h"

namespace hs {

class UploadProfileImage_sqViewController : public CommunityUploadPage {
public:
    static constexpr const char* kTitle = "上传头像";
    static constexpr const char* kReloadProfile = "reloadProfile";

    UploadProfileImage_sqViewController();

    void uploadpic() override;

protected:
    platform::Color albumColor() const override;

private:
    RequestSlot upload_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
