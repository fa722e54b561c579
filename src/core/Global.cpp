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
