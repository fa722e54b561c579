#pragma once
// A bound service account in account management: its community avatar, alias,
// role and whether the current sign-in uses it.
#include "core/RequestSlot.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace platform {
class ImageView;
class Label;
} // namespace platform

namespace hs {

class MyAccountModel;

class MyAccountManageTableViewCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "cellIdentifier";
    static constexpr double kRowHeight = 44;

    MyAccountManageTableViewCell();

    // Fills the row and asks the community platform for the account's avatar.
    void showAccount(const MyAccountModel& model);

    std::shared_ptr<platform::ImageView> userImage;
    std::shared_ptr<platform::Label> nickName;
    std::shared_ptr<platform::ImageView> checkImg;
    std::shared_ptr<platform::Label> role;

private:
    RequestSlot avatar_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
