#include "clients/account/SessionSignOut.h"

#include "clients/account/OAuthClient_yunling.h"
#include "clients/account/SignInChain.h"
#include "clients/chat/IMClient.h"
#include "clients/community/CommunityClient.h"
#include "clients/resources/DownloadManager.h"
#include "core/Global.h"
#include "core/LoginerUtil.h"
#include "core/UserScoped.h"
#include "platform/foundation/UserDefaults.h"

namespace hs {

void SessionSignOut::closeSessions()
{
    SignInChain::callOffAll();
    endSessionsInMemory();
    forgetUserRecords();
    Global::shareInstance().is_check_autoLogin = true;
}

void SessionSignOut::forgetUserRecords()
{
    LoginerUtil::forgetSecrets();
    // Written only when a binding query finds the account: kept, the binding
    // screens would send the last user's id for the next.
    auto& defaults = platform::UserDefaults::standard();
    defaults.removeObjectForKey("currentUserId");
    defaults.synchronize();
}

void SessionSignOut::endSessionsInMemory()
{
    // Left open, the chat session would store what arrives under whoever signs in next.
    IMClient::sharedClient().signOut();
    // Kept, the looked-up ids would page or name the next user's contacts from
    // where the last user's ended; a community sign-in under way sets nothing.
    CommunityClient::sharedClient().endSession();
    // Kept, the cursor would page the next user's applications from where the
    // last user's ended.
    OAuthClient_yunling::sharedClient().forgetAppListCursor();
    // Left running, the last user's downloads would go on writing into their
    // folder while the next user uses the phone.
    DownloadManager::shared().pauseAll();
    // The photo is the leaving user's: the next user's me tab must not show it.
    Global& global = Global::shareInstance();
    global.myPhotoString.clear();
    global.userHeadImage.reset();
    // Replies, uploads and timers started for the user who leaves act no more.
    UserScope::endSession();
}

void SessionSignOut::zeroUnreadCounters()
{
    Global& global = Global::shareInstance();
    for (std::string* counter : {&global.homemsg_count, &global.homework_count, &global.jobmsg_count,
             &global.notice_count, &global.remark_count, &global.safemsg_count, &global.score_count,
             &global.voice_homework_count, &global.homemsg_count1, &global.homework_count1,
             &global.jobmsg_count1, &global.notice_count1, &global.remark_count1, &global.safemsg_count1,
             &global.score_count1, &global.voice_homework_count1})
        *counter = "0";
    global.czbs_count = 0;
    global.tgjy_count = 0;
    global.efd_count = 0;
    global.qkt_count = 0;
}

} // namespace hs
