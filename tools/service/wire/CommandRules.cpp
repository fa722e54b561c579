#include "wire/CommandRules.h"

namespace hs {

namespace {

const std::vector<CommandRule>& terminalTable()
{
    static const std::vector<CommandRule> rules = {
        {"login", false, {"username", "password"}},
        {"login2", false, {"username", "password"}},
        {"getuserinfo", true, {}},
        {"getnoticenum", true, {}},
        {"uploadversion", false, {"clientinfo"}},
        {"updateQlnNickname", false, {"nickName", "qlnUserId", "token"}},
        {"setpwd", true, {"original_pwd", "new_pwd"}},
        {"getdentify", false, {"username"}},
        {"send_pwd", false, {"username", "usertype", "dentify", "newpassword"}},
        {"sendmsg", true, {"sendid", "recivid", "messagecontent"}},
        {"receive_box", true, {"query_type", "month", "msgid", "page_size"}},
        {"send_box", true, {"query_type", "month", "msgid", "page_size"}},
        {"fav_box", true, {"query_type", "month", "msgid", "page_size"}},
        {"delrecvbox", true, {"msg_id"}},
        {"delsendbox", true, {"msg_id"}},
        {"feedback", true, {"content"}},
    };
    return rules;
}

const std::vector<CommandRule>& userCentreTable()
{
    static const std::vector<CommandRule> rules = {
        {"login", false, {"account", "password"}},
        {"sendSMSCode", false, {"account", "smsType"}},
        {"resetPassword", false, {"account", "password", "smsCode"}},
        {"register", false, {"account", "password", "smsCode"}},
        {"updatePassword", true, {"oldPassword", "newPassword"}},
        {"updateQlnPass", true, {"passwd", "userid"}},
        {"bindQlnUserInfo", true, {"qlnUserId", "qlnPassword", "userId"}},
        {"unbindQlnUserInfo", true, {"qlnUserId", "userId"}},
        {"updateUserBind", true, {"qlnUserId", "userId"}},
        {"qryUserInfo", true, {"phone"}},
        {"getBindUserInfo", true, {"userId"}},
        {"qryUcenterBindUserInfo", true, {"qlnUserId"}},
        {"queryQlnUserInfo", true, {"userId"}},
        {"updateUserNickName", true, {"nickName", "userId"}},
        {"updateQlnNickname", true, {"nickName", "qlnUserId"}},
        {"isMojinEnd", false, {"dn"}},
        {"getMojinMenu", false, {"dn"}},
        {"mojinChoujiang", true, {"dn"}},
        {"mojinChoujiang2", true, {"dn"}},
        {"getMojinResult", false, {"dn"}},
        {"myRewardResult", false, {"dn"}},
        {"getFreefunInfo", false, {"dn"}},
        {"addPayOrder", false, {"phone", "funcode", "isOrder"}},
        {"queryOpenUser", true, {"appId", "userId"}},
        {"apiList", true, {"appId"}},
        {"appGrant", true, {"appId", "userId", "api_ids"}},
        {"appList", false, {"app_type", "pageSize", "id"}},
        {"queryMyAppsIndex", true, {"phone"}},
        {"getAppDesOrders", true, {"phone", "appId"}},
        {"updateUserInfo", true, {"userId"}},
    };
    return rules;
}

} // namespace

const std::vector<CommandRule>& CommandRules::table(ServiceServer server)
{
    return server == ServiceServer::Terminal ? terminalTable() : userCentreTable();
}

const CommandRule* CommandRules::find(ServiceServer server, std::string_view commandType)
{
    for (const auto& rule : table(server))
        if (rule.commandType == commandType)
            return &rule;
    return nullptr;
}

std::vector<std::string> CommandRules::missingFields(
    const CommandRule& rule, const platform::FormFields& fields)
{
    std::vector<std::string> missing;
    for (auto name : rule.fields)
        if (!fields.count(std::string(name)))
            missing.emplace_back(name);
    return missing;
}

} // namespace hs
