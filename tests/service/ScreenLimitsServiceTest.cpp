// What a screen lets through, the stand-in takes: every text a screen sends is
// taken at the screen's own limit, and one past the service's cap (the screen's
// limit, or the service's own where the screen has none) is refused with the
// reason, which the screens show, and nothing of it is kept.
#include "ServiceFixture.h"

#include "core/QLNEncrypt.h"
#include "server/ServiceContext.h"
#include "wire/CommandRules.h"

#include <functional>
#include <iterator>
#include <vector>

using namespace hs;
using platform::Json;

namespace {

// Writes go through the service's public calls, while rowsHolding() looks straight into its store.
// That way a test sees both what the sender is told and what was really kept.
class ScreenLimitsServiceTest : public ServiceFixture {
protected:
    // `n` characters of three bytes each: the caps count characters, not bytes.
    static std::string characters(size_t n, const std::string& one = "字")
    {
        std::string out;
        // Whole characters are appended, so a text is never cut inside one: 3 of the default make
        // 9 bytes.
        for (size_t i = 0; i < n; ++i)
            out += one;
        return out;
    }
    // A terminal command with the fields its rule names and the case leaves out given as "0".
    static Json command(const std::string& type, platform::FormFields fields, const std::string& token)
    {
        // emplace leaves a field alone that is already there, so the case's own values win. The
        // command has to have a rule, as the result of find is used unchecked.
        for (auto name : CommandRules::find(ServiceServer::Terminal, type)->fields)
            fields.emplace(std::string(name), "0");
        return terminal(type, fields, token);
    }
    // Table and column names can't be bound as parameters, so they are put into the statement and
    // come from the test's own rows; the text is bound. Only an exact match counts, so a shortened
    // text is not found. -1 for no row matches neither the 1 nor the 0 expected below.
    long long rowsHolding(const std::string& table, const std::string& column, const std::string& text)
    {
        const auto row = service_->context().store.queryOne(
            "SELECT COUNT(*) FROM " + table + " WHERE " + column + " = ?", {text});
        return row ? service::number(*row, 0) : -1;
    }
};

// Each row is written twice, once with a text that must be taken and once with one that must not,
// and the store is asked about both.
TEST_F(ScreenLimitsServiceTest, EachScreensLongestTextIsTakenAndOnePastTheCapIsRefusedWithItsReason)
{
    service_->context().quota.setWritesPerSecond(0); // two writes a row, at once
    const std::string parent = signIn("parent01"); // user 3001, class 101
    const std::string teacher = signIn("teacher01");
    const std::string community = communityToken("parent01", "123456");
    ASSERT_FALSE(parent.empty());
    ASSERT_FALSE(teacher.empty());
    ASSERT_FALSE(community.empty());
    // Looked up, not fixed, so the comment goes to a mood that exists in the parent's class.
    const std::string mood = std::to_string(count("SELECT MIN(id) FROM community_moods WHERE class_id = 101"));
    const std::string picture = "\xFF\xD8\xFF" + std::string(2048, 'p');
    // The list of periods travels as text in a form field, hence the dump. Everything but the
    // subject is valid, so a refusal can only be about the subject.
    auto period = [](const std::string& subject) {
        return Json::array({{{"tag", "1"}, {"start_time", "08:00"}, {"end_time", "08:40"}, {"subject_name", subject}}})
            .dump();
    };
    // One row is one text field of one screen. `write` sends a given text in that field with the
    // other fields held valid and returns the service's answer; table and column say where an
    // accepted text must turn up.
    struct Pair {
        const char* screen; // and the field
        size_t screenLimit; // what the screen lets through; 0: no limit
        size_t serviceCap;
        std::function<Json(const std::string&)> write;
        const char* refusal; // of a text one past the cap
        const char* table; // where the text is kept
        const char* column;
    };
    // The lambdas hold the tokens, the mood's id and the picture by reference, so those locals
    // have to stand before this array and outlive it.
    const Pair pairs[] = {
        // The comment bars stop at 60, their rich text view's count; the service
        // takes 140, the bars' stated limit.
        {"photo page, comment list, class feed: a photo's comment", 60, 140,
            [&](const std::string& text) {
                // The qualified name is needed because the local token `community` hides the
                // fixture's method of the same name.
                return ServiceFixture::community(
                    "api/photo.addComment", {{"photo_id", "2"}, {"content", text}, {"uid", "3001"}}, community);
            },
            "内容过长,最多140字", "community_comments", "content"},
        {"class feed, comment list: a mood's comment", 60, 140,
            [&](const std::string& text) {
                return ServiceFixture::community("api/mood.addComment",
                    {{"id", mood}, {"content", text}, {"uid", "3001"}, {"appid", "9002"}}, community);
            },
            "内容过长,最多140字", "community_comments", "content"},
        {"发表说说: a mood (the mood feed's bar stops at 60)", 140, 140,
            [&](const std::string& text) {
                return ServiceFixture::community("api/mood.add", {{"content", text}, {"clazz_id", "101"}}, community);
            },
            "内容过长,最多140字", "community_moods", "content"},
        {"album list's form: an album's name", 0, 30,
            [&](const std::string& text) {
                return ServiceFixture::community("api/photo.addalbum", {{"name", text}, {"description", "秋游"}}, community);
            },
            "相册名称过长,最多30字", "community_albums", "name"},
        {"album list's form: an album's description", 140, 200,
            [&](const std::string& text) {
                // The same call as the row above with the roles swapped: here the name stays short
                // and the description varies, so the two caps are tested apart.
                return ServiceFixture::community("api/photo.addalbum", {{"name", "秋游"}, {"description", text}}, community);
            },
            "相册描述过长,最多200字", "community_albums", "description"},
        {"上传图片: a photo's caption", 0, 30,
            [&](const std::string& text) {
                return communityUpload("api/photo.upload", {{"aid", "2"}, {"caption", text}}, community, picture);
            },
            "图片描述过长,最多30字", "community_photos", "caption"},
        {"上传文件: a net-disk file's description", 140, 140,
            [&](const std::string& text) {
                return communityUpload(
                    "api/disk/uploadtonetdisk", {{"class_id", "101"}, {"file_desc", text}}, community, picture);
            },
            "文件描述过长,最多140字", "community_netdisk", "file_desc"},
        {"older community photo page: a photo's comment", 50, 50,
            [&](const std::string& text) {
                return command("addalbumcomment", {{"photo_id", "2"}, {"content", text}}, parent);
            },
            "内容过长,最多50字", "community_comments", "content"},
        {"first-generation album grid's prompt: an album's name", 0, 30,
            [&](const std::string& text) {
                return command("addclazzalbum", {{"album_name", text}, {"clazz_id", "101"}}, parent);
            },
            "相册名称过长,最多30字", "community_albums", "name"},
        {"写讨论: a post", 140, 140,
            [&](const std::string& text) {
                return command(
                    "adddiscuss", {{"content", text}, {"clazz_id", "101"}, {"picpath", ""}, {"o_id", "0"}}, parent);
            },
            "内容过长,最多140字", "discuss_posts", "content"},
        {"发表评论: a post's comment", 140, 140,
            [&](const std::string& text) {
                return command("adddiscusscomment", {{"id", "1"}, {"content", text}, {"forwardflag", "0"}}, parent);
            },
            "内容过长,最多140字", "discuss_comments", "content"},
        {"voice homework form: its text", 120, 120,
            [&](const std::string& text) {
                // Sent with the teacher's token, as the sender id is the teacher's and the parent
                // is the receiver.
                return command("sendhomework",
                    {{"sendid", "2001"}, {"sendmode", "0"}, {"recivid", "3001"}, {"recivclassid", ""},
                        {"receivernames", "李小明家长"}, {"messagecontent", text}, {"recodetime", ""}},
                    teacher);
            },
            "内容过长,最多120字", "voice_homework", "content"},
        {"voice homework comments: a comment", 140, 2000,
            [&](const std::string& text) {
                return command(
                    "homework_replymsg", {{"msg_id", "1"}, {"send_content", text}, {"user_id", "3001"}}, parent);
            },
            "内容过长,最多2000字", "voice_homework_replies", "content"},
        {"写短信: a message", 140, 2000,
            [&](const std::string& text) {
                return command("sendmsg",
                    {{"msgtype", "1"}, {"sendid", "0"}, {"sendmode", "0"}, {"recivid", "2001"},
                        {"recivclassid", ""}, {"sendtime", "2026-12-12 10:00:00"}, {"msgid", "0"},
                        {"messagecontent", text}, {"issign", "0"}},
                    parent);
            },
            "内容过长,最多2000字", "messages", "content"},
        {"修改昵称: a nickname", 0, 20,
            [&](const std::string& text) {
                return command("updateQlnNickname", {{"nickName", text}, {"qlnUserId", "parent01"}, {"token", parent}},
                    parent);
            },
            "昵称过长,最多20字", "users", "nickname"},
        {"family-number editor: a name", 0, 20,
            [&](const std::string& text) {
                return command("editteacherfamiliaritynumber",
                    {{"type", "0"}, {"position", "3"}, {"name", text}, {"tel", "13900000099"}}, parent);
            },
            "称呼过长,最多20字", "family_numbers", "relation"},
        {"timetable editors: a subject", 0, 20,
            [&](const std::string& text) {
                // The refusal names the period by its place, and the list holds a single one,
                // hence "第1节".
                return command("saveschedule", {{"class_id", "101"}, {"day", "1"}, {"msglist", period(text)}}, teacher);
            },
            "第1节课程名称过长,最多20字", "timetable_periods", "subject_name"},
        {"意见反馈: feedback", 0, 2000,
            [&](const std::string& text) { return command("feedback", {{"content", text}}, parent); },
            "内容过长,最多2000字", "reports", "content"},
    };
    // A character of each row's own, so that no row finds another's text.
    const std::vector<std::string> own = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸", "子", "丑",
        "寅", "卯", "辰", "巳", "午", "未", "申", "酉"};
    // Guards own[i] below: a row added beyond the twentieth stops the test here and doesn't read
    // past the end.
    ASSERT_LE(std::size(pairs), own.size());
    for (size_t i = 0; i < std::size(pairs); ++i) {
        const Pair& p = pairs[i];
        SCOPED_TRACE(p.screen);
        // Where the screen has no limit, the cap is used. A photo's comment is sent with 60
        // characters, which is 180 bytes, and an album's name with 30.
        const std::string longest = characters(p.screenLimit ? p.screenLimit : p.serviceCap, own[i]);
        const Json taken = p.write(longest);
        // EXPECT, not ASSERT, so one failing row doesn't hide those after it; the trace names the
        // row.
        EXPECT_EQ(platform::jsonInt(taken, "result"), 1) << taken.dump();
        // Exactly one row with the whole text: neither shortened nor stored twice. Several rows
        // share a table, which is why each has a character of its own.
        EXPECT_EQ(rowsHolding(p.table, p.column, longest), 1);

        // One past the service's cap, not the screen's: for a photo's comment that is 141, since
        // 61 would still be taken. The character can be the same for each row because this text
        // must not be found at all.
        const std::string over = characters(p.serviceCap + 1, "长");
        const Json refused = p.write(over);
        EXPECT_EQ(platform::jsonInt(refused, "result"), 0) << refused.dump();
        EXPECT_EQ(platform::jsonText(refused, "desc"), p.refusal);
        EXPECT_EQ(rowsHolding(p.table, p.column, over), 0);
    }
}

// A field capped for every command is named in the person's words, as the
// screens name it, never by its key ("qlnUserId过长").
TEST_F(ScreenLimitsServiceTest, AFieldCappedForEveryCommandIsNamedInWords)
{
    const std::string parent = signIn("parent01");
    ASSERT_FALSE(parent.empty());
    const struct {
        const char* field;
        size_t cap;
        const char* refusal;
    } fields[] = {
        {"nickName", 20, "昵称过长,最多20字"},
        {"qlnUserId", 64, "账号过长,最多64字"},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field);
        // Built anew each round from valid values, so the field replaced next is the only one too
        // long and the last round's text isn't carried over.
        platform::FormFields sent{{"nickName", "小明妈妈"}, {"qlnUserId", "parent01"}, {"token", parent}};
        // 21 characters for the nickname and 65 for the account.
        sent[f.field] = characters(f.cap + 1, "长");
        // The session token stays valid although the account field changes, and the reason is
        // compared word for word, so a refusal on other grounds would not pass.
        const Json refused = command("updateQlnNickname", sent, parent);
        EXPECT_EQ(platform::jsonInt(refused, "result"), 0) << refused.dump();
        EXPECT_EQ(platform::jsonText(refused, "desc"), f.refusal);
    }
}

} // namespace
