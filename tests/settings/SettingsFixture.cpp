/*
 * Seeds the defaults, the secrets and the canned user-centre replies for one signed-in parent, so
 * that a derived test can open a screen straight away. The user id 5001 recurs in the defaults,
 * the user record and the binding reply, and kPhone in two of these, so change them together.
 */
#include "SettingsFixture.h"

#include "clients/account/SessionSignOut.h"
#include "core/LoginerUtil.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <algorithm>

using namespace hs;
using platform::Json;

void SettingsFixture::SetUp()
{
    auto& defaults = platform::UserDefaults::standard();
    defaults.setString("login_name", kLoginName);
    defaults.setString("KEY_loginName_NOW", kLoginName);
    defaults.setString("tel", kPhone);
    defaults.setString("type", "3");
    defaults.setString("qln_type", "3");
    defaults.setString("user_id", "5001");
    defaults.setInteger("KEY_ISBINDING_SCHOOLPAPER", 1);
    LoginerUtil::setSecret("accessToken", "service-token");
    LoginerUtil::setSecret("accessToken_net", "net-token");
    userCenter.on("isMojinEnd", Json{{"ret", 0}});
    userCenter.on("qryUserInfo", Json{{"ret", 1}, {"data", userRecord()}});
    userCenter.on("qryUcenterBindUserInfo",
        Json{{"ret", 1}, {"dn", kPhone}, {"token", "bind-token"},
            {"data", Json::array({{{"user_id", "5001"}}})}});
    SessionSignOut::zeroUnreadCounters();
}

void SettingsFixture::TearDown()
{
    // The secrets are set through LoginerUtil, not UserDefaults, and are cleared here by storing
    // nullopt.
    for (const char* key : {"accessToken", "accessToken_net"})
        LoginerUtil::setSecret(key, std::nullopt);
}

Json SettingsFixture::userRecord(const std::string& nickName)
{
    return {{"userId", 5001}, {"nickName", nickName}, {"picture", "/files/avatars/5001.png"}};
}

bool SettingsFixture::tapRow(UiDriver& ui, const std::string& title)
{
    // Scrolls the list down until the row is on screen.
    auto label = ui.find(title);
    if (!label)
        if (auto table = ui.findType<platform::TableView>()) {
            const double bottom = std::max(0.0, table->contentSize().height - table->bounds().height());
            // Steps by half a table height, so neighbouring views overlap. With content 900 and
            // height 400, bottom is 500 and the offsets run 0, 200, 400, 500, 500; the extra
            // height in the limit lets the clamped last offset be reached.
            for (double y = 0; !label && y <= bottom + table->bounds().height();
                 y += table->bounds().height() / 2) {
                table->setContentOffset(platform::Point(0, std::min(y, bottom)), false);
                ui.layout();
                label = ui.find(title);
            }
        }
    // Climbs from the label to its enclosing cell; a null label skips the loop and reaches the
    // failure.
    for (platform::View* view = label.get(); view; view = view->superview())
        if (auto* cell = dynamic_cast<platform::TableViewCell*>(view))
            return ui.tap(*cell);
    ADD_FAILURE() << "no row shows \"" << title << "\"\n" << ui.dump();
    return false;
}
