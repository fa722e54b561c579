/*
 * Keeps the commands' rules in two constant tables, one per server, and answers lookups from them.
 * A caller gives find a server and a command type, tests the result for null, then passes the rule
 * to missingFields with the request's fields. The session and write marks are only stored here:
 * this code checks no token and counts no write, so the caller has to act on them. The tables are
 * built on first use and don't change afterwards.
 */
#include "wire/CommandRules.h"

namespace hs {

namespace {

// Names the last flag of a row, so that a command which changes something is easy to spot in the
// table. A row that leaves it out gets the member's default, false, and its writes then go
// uncharged.
constexpr bool kWrites = true;

// Rows are positional: command type, session flag, required fields, write flag, in the order
// CommandRule declares its members, so the two must change together. For instance, sendmsg needs a
// session, must bring sendid, recivid and messagecontent, and is a write; getnoticenum needs a
// session, but its empty list requires no field.
const std::vector<CommandRule>& terminalTable()
{
    // Built once, at the first call, even when several threads arrive together. The string views
    // point at literals, which live as long as the program; a row made from a temporary string
    // would be left dangling.
    static const std::vector<CommandRule> rules = {
        {"login", false, {"username", "password"}},
        {"login2", false, {"username", "password"}},
        {"getuserinfo", true, {}},
        {"getnoticenum", true, {}},
        {"uploadversion", false, {"clientinfo"}},
        {"updateQlnNickname", false, {"nickName", "qlnUserId", "token"}, kWrites},
        {"setpwd", true, {"original_pwd", "new_pwd"}, kWrites},
        {"getdentify", false, {"username"}, kWrites},
        {"send_pwd", false, {"username", "usertype", "dentify", "newpassword"}, kWrites},
        {"sendmsg", true, {"sendid", "recivid", "messagecontent"}, kWrites},
        {"receive_box", true, {"query_type", "month", "msgid", "page_size"}},
        {"send_box", true, {"query_type", "month", "msgid", "page_size"}},
        {"fav_box", true, {"query_type", "month", "msgid", "page_size"}},
        {"delrecvbox", true, {"msg_id"}, kWrites},
        {"delsendbox", true, {"msg_id"}, kWrites},
        {"delhomework", true, {"msg_id"}, kWrites},
        {"homeworklist", true, {"msgid", "page_size"}},
        {"homework_replylist", true, {"msg_id", "reply_id", "page_size"}},
        {"homework_replymsg", true, {"msg_id", "send_content", "user_id"}, kWrites},
        {"sendhomework", true,
            {"sendid", "sendmode", "recivid", "recivclassid", "receivernames", "messagecontent", "recodetime"}, kWrites},
        {"sendmsgbatch", true, {"msgtype", "sendid", "msglist"}, kWrites},
        {"fav_msg", true,
            {"msg_id", "msg_type", "send_id", "send_name", "send_content", "send_date", "student_id"}, kWrites},
        {"cancelfav_msg", true, {"msg_id"}, kWrites},
        {"getmypraisenum", true, {"date"}},
        {"getpraisenum", true, {}},
        {"praise", true, {"teacher_id"}, kWrites},
        {"problemlist", true, {"question_type"}},
        {"problemdetail", true, {"question_id"}},
        {"getFreefunInfo", true, {"dn"}},
        {"getgroupinfo", true, {"type", "grouptype"}},
        // The family numbers and the dial requests.
        {"query_familiarity_number", true, {}},
        {"editteacherfamiliaritynumber", true, {"type", "position", "name", "tel"}, kWrites},
        {"teacher_p2p_dial", true, {"type", "tel", "studentid"}, kWrites},
        {"getstudentinfo", true, {"grouptype", "groupid"}},
        // Posters, notices, the cities and the ticket events are the activities'
        // public face: no session needed (grabbing a ticket needs one).
        {"getactposters", false, {"flag", "userId", "userType"}},
        {"getacts", true, {}},
        {"getactcities", false, {}},
        {"getawardnotes", true, {}},
        {"getacttypes", true, {}},
        {"getworktypes", true, {}},
        {"getevents", false, {"type", "city_id", "page", "page_size"}},
        {"robticket", true, {"event_id", "msgid", "clazz_id"}, kWrites},
        {"getusertickets", true, {"msgid", "clazz_id"}},
        {"getinteractives", true, {}},
        {"getinteractions", true, {"event_id", "msgid", "clazz_id"}},
        {"postinteraction", true, {"event_id", "content"}, kWrites},
        {"postwork", true, {"event_id", "work_name"}, kWrites},
        {"postshowtime", true, {"event_id", "work_name"}, kWrites},
        {"getworks", true, {"type", "event_id", "work_type", "page", "page_size"}},
        {"searchworks", true,
            {"city_id", "work_school", "work_class", "work_user", "work_title", "page", "page_size"}},
        {"getworkdetail", true, {"work_id"}},
        {"postvote", true, {"work_id", "msgid", "clazz_id"}, kWrites},
        {"getmoments", true, {"event_id", "page_size", "msgid"}},
        {"getmomentcoms", true, {"moment_id", "page_size", "msgid"}},
        {"getmomentpraises", true, {"moment_id", "msgid", "clazz_id"}},
        {"postworkcom", true, {"moment_id", "content", "msgid", "clazz_id"}, kWrites},
        {"postworkpraise", true, {"moment_id", "msgid", "clazz_id"}, kWrites},
        {"getshowdetail", true, {"moment_id"}},
        // As the posters: the notices and a notice in full are public.
        {"getnotices", false, {"type", "page", "page_size"}},
        {"getnoticedetail", false, {"notice_id"}},
        {"feedback", true, {"content"}, kWrites},
        // The class timetable: its teachers change it, its parents read it.
        {"getschedule", true, {"class_id", "date"}},
        {"getscheduletemplate", true, {"class_id"}},
        {"savescheduletemplate", true, {"class_id", "msglist"}, kWrites},
        {"saveschedule", true, {"class_id", "msglist", "day"}, kWrites},
        // The school news: read by the teachers and parents of the class.
        {"getschoolnewslist", true, {"Clazz_id", "news_id", "page_size"}},
        {"getschoolnewsinfo", true, {"News_id"}},
        // The albums of the first-generation class space and the older community:
        // members of the album's class, or its owner.
        {"getalbums", true, {"msgid", "page_size", "clazz_id"}},
        {"getalbumsdetail", true, {"aid", "msgid", "page_size"}},
        {"addclazzalbum", true, {"album_name", "clazz_id"}, kWrites},
        {"getalbumcomment", true, {"msgid", "page_size", "photo_id"}},
        {"addalbumcomment", true, {"photo_id", "content"}, kWrites},
        {"send_photo", true, {"aid"}, kWrites},
        {"send_avatar", true, {}, kWrites},
        // The class discussion board: its members read and write it.
        {"getdiscusslist", true, {"msgid", "page_size", "clazz_id"}},
        {"adddiscuss", true, {"content", "clazz_id", "picpath", "o_id", "sendorigin"}, kWrites},
        {"adddiscusscomment", true, {"id", "content", "forwardflag", "sendorigin"}, kWrites},
        {"getdiscusscommentlist", true, {"id", "msgid", "page_size"}},
        {"getdiscussreforwardlist", true, {"id", "msgid", "page_size"}},
        {"discusspic", true, {"sendorigin"}, kWrites},
        // The study resources, sent to the community file host in this envelope.
        {"getreslist", true, {"type_id", "subject_id", "page_num", "page_size", "tag"}},
        {"getresinfo", true, {"res_id"}},
    };
    return rules;
}

// A command type may stand in both tables under different rules, so the two can't be merged. login
// takes username at the terminal but account here, and updateQlnNickname needs no session there,
// where a token field is required, yet needs one here.
const std::vector<CommandRule>& userCentreTable()
{
    // The spellings are what requests are matched against, mixed styles included: appGrant takes
    // appId and userId but api_ids. Evening them out would make requests that use the present
    // names count as incomplete.
    static const std::vector<CommandRule> rules = {
        {"login", false, {"account", "password"}},
        {"sendSMSCode", false, {"account", "smsType"}, kWrites},
        {"resetPassword", false, {"account", "password", "smsCode"}, kWrites},
        {"register", false, {"account", "password", "smsCode"}, kWrites},
        {"updatePassword", true, {"oldPassword", "newPassword"}, kWrites},
        {"updateQlnPass", true, {"passwd", "userid"}, kWrites},
        {"bindQlnUserInfo", true, {"qlnUserId", "qlnPassword", "userId", "nickName"}, kWrites},
        {"unbindQlnUserInfo", true, {"qlnUserId", "userId"}, kWrites},
        {"updateUserBind", true, {"qlnUserId", "userId"}, kWrites},
        {"qryUserInfo", true, {"phone"}},
        {"getBindUserInfo", true, {"userId"}},
        {"qryUcenterBindUserInfo", true, {"qlnUserId"}},
        {"queryQlnUserInfo", true, {"userId"}},
        {"updateUserNickName", true, {"nickName", "userId"}, kWrites},
        {"updateQlnNickname", true, {"nickName", "qlnUserId"}, kWrites},
        {"isMojinEnd", false, {"dn"}},
        {"getMojinMenu", false, {"dn"}},
        {"mojinChoujiang", true, {"dn"}, kWrites},
        {"mojinChoujiang2", true, {"dn"}},
        {"getMojinResult", true, {"dn"}},
        {"myRewardResult", true, {"dn"}},
        {"getFreefunInfo", true, {"dn"}},
        {"addPayOrder", true, {"phone", "funcode", "isOrder"}, kWrites},
        {"queryOpenUser", true, {"appId", "userId"}},
        {"apiList", true, {"appId"}},
        {"appGrant", true, {"appId", "userId", "api_ids"}, kWrites},
        {"appList", false, {"app_type", "pageSize", "id"}},
        {"queryMyAppsIndex", true, {"phone"}},
        {"getAppDesOrders", true, {"phone", "appId"}},
        {"updateUserInfo", true, {"userId"}, kWrites},
    };
    return rules;
}

} // namespace

const std::vector<CommandRule>& CommandRules::table(ServiceServer server)
{
    // Every value other than Terminal gets the user-centre table, so a server added to the enum
    // needs a branch of its own here.
    return server == ServiceServer::Terminal ? terminalTable() : userCentreTable();
}

// The pointer leads into the static table: it stays good between calls, and the caller doesn't own
// it.
const CommandRule* CommandRules::find(ServiceServer server, std::string_view commandType)
{
    // Walks from the top with an exact, case-sensitive comparison, so "Login" does not find login.
    // Were a type listed twice in one table, the first row would win.
    for (const auto& rule : table(server))
        if (rule.commandType == commandType)
            return &rule;
    return nullptr;
}

// Tests only whether a name is there, not its value: a password held as an empty string counts as
// present. Fields the rule doesn't name are ignored, and a rule without fields gives an empty
// result for any request.
std::vector<std::string> CommandRules::missingFields(
    const CommandRule& rule, const platform::FormFields& fields)
{
    std::vector<std::string> missing;
    // Walking the rule rather than the request keeps the rule's order. For the terminal's login
    // with only username sent, username is passed over and the result is {"password"}.
    for (auto name : rule.fields)
        if (!fields.count(std::string(name)))
            missing.emplace_back(name);
    return missing;
}

} // namespace hs
