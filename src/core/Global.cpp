#include "core/Global.h"

#include "core/CommunityAccessToken.h"
#include "platform/foundation/UserDefaults.h"

namespace hs {

Global& Global::shareInstance()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static Global& instance = *new Global;
    static const bool loaded = (instance.loadData(), true);
    (void)loaded;
    return instance;
}

void Global::loadData()
{
    mySelectedIndexPathrow_ = platform::UserDefaults::standard().integerForKey(kSelectedRowKey);
    userHeadImage.reset();
}

void Global::startAfresh()
{
    for (auto* count : {&homemsg_count, &homework_count, &jobmsg_count, &notice_count, &remark_count,
             &safemsg_count, &score_count, &voice_homework_count, &contact_teacher_count, &homemsg_count1,
             &homework_count1, &jobmsg_count1, &notice_count1, &remark_count1, &safemsg_count1, &score_count1,
             &voice_homework_count1, &contact_teacher_count1, &checkcheckId, &checkcheckIdone,
             &checkcheckIdonedone, &countedFor, &userHeadImageStr, &myPhotoString})
        count->clear();
    checkIdArray.clear();
    tongzhicount = tongzhicount2 = 0;
    is_check_gonggao = is_check_autoLogin = false;
    czbs_count = tgjy_count = qkt_count = efd_count = 0;
    userHeadImage.reset();
    mySelectedIndexPathrow_ = 0;
}

void Global::setMySelectedIndexPathrow(long long row)
{
    mySelectedIndexPathrow_ = row;
    auto& defaults = platform::UserDefaults::standard();
    defaults.setInteger(kSelectedRowKey, row);
    defaults.synchronize();
}

std::string Global::communityToken() const
{
    return CommunityAccessToken::get().value_or("");
}

void Global::setCommunityToken(const std::string& token)
{
    CommunityAccessToken::set(token);
}

} // namespace hs
