/*
 * Lays out one bound-account row by hand and fills it in two passes: texts, tick and a placeholder
 * picture at once, the real avatar once the community platform has answered. The avatar needs a
 * lookup that turns the service account id into a community user id, then an image load from an
 * address built with that id.
 */
#include "account/MyAccountManageTableViewCell.h"

#include "clients/account/MyAccountModel.h"
#include "clients/community/CommunityClient.h"
#include "core/ServerConfig.h"
#include "platform/foundation/Json.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/Screen.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

namespace {

constexpr const char* kAccountCellPlaceholder = "avatar_0";

} // namespace

// The widths come from the screen because the cell is in no table yet. At a width of 320 the alias
// ends at 212, the role spans 220 to 270 and the tick 282 to 302, so the columns do not overlap.
MyAccountManageTableViewCell::MyAccountManageTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier)
{
    const double width = Screen::mainScreen().bounds().width();
    setFrame(Rect(0, 0, width, kRowHeight));
    setSelectionStyle(TableViewCellSelectionStyle::None);
    userImage = std::make_shared<ImageView>(Rect(15, 4, 36, 36));
    userImage->layer().cornerRadius = 18;
    userImage->setClipsToBounds(true);
    contentView()->addSubview(userImage);
    nickName = std::make_shared<Label>(Rect(62, 0, width - 170, kRowHeight));
    nickName->setFont(Font::systemFont(16));
    nickName->setTextColor(Color::rgb255(51, 51, 51));
    contentView()->addSubview(nickName);
    role = std::make_shared<Label>(Rect(width - 100, 0, 50, kRowHeight));
    role->setFont(Font::systemFont(14));
    role->setTextColor(Color::gray());
    role->setTextAlignment(TextAlignment::Right);
    contentView()->addSubview(role);
    checkImg = std::make_shared<ImageView>(Rect(width - 38, 12, 20, 20));
    contentView()->addSubview(checkImg);
}

void MyAccountManageTableViewCell::showAccount(const MyAccountModel& model)
{
    nickName->setText(model.hasQlnUserId ? model.qln_nick_name : "null");
    checkImg->setImage(Image::named(model.isbind == 1 ? "check" : "unCheck"));
    role->setText(model.isTeacher() ? "教师" : "家长");
    userImage->setImage(Image::named(kAccountCellPlaceholder));
    // The reply holds the picture view weakly: if the row is gone by then, lock() gives null and
    // nothing is loaded.
    std::weak_ptr<ImageView> target = userImage;
    const std::string remoteId = model.qln_user_id;
    avatar_.start([&](auto done) { return CommunityClient::sharedClient().getUseridByRemoteid(remoteId, done); },
        [target](ServiceResult<Json> reply) {
            auto view = target.lock();
            const Json* info = view && reply.ok() ? jsonFind(reply.value(), "info") : nullptr;
            // The placeholder stays when the lookup fails, finds nobody or gives an entry without
            // a userid. front() is read only after the array is known to be non-empty.
            if (!info || !info->is_array() || info->empty() || !jsonFind(info->front(), "userid"))
                return;
            RemoteImageLoader::sharedLoader().clearCache();
            // A userid of 57 gives the community base address followed by /avatar/57/middle.
            RemoteImage::setImage(*view,
                ServerConfig::entry(ServerConfig::kCommunityBaseURL) + "/avatar/"
                    + jsonText(info->front(), "userid") + "/middle",
                Image::named(kAccountCellPlaceholder), RemoteImageLoader::RetryFailed);
        });
}

} // namespace hs
