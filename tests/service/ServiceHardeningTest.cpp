// What a signed-in or anonymous attacker must not get from the stand-in
// service's commands: writes beyond the user's rate (every write command pays
// it), texts beyond their caps, replies beyond their pages, names kept or logged
// whole, forged console lines, more guesses by spelling an account another way,
// limits passed by requests at once, and stored files served as another type.
#include "ServiceFixture.h"

#include "core/CommunitySigning.h"
#include "core/QLNEncrypt.h"
#include "core/ServerConfig.h"
#include "core/ServiceEnvelope.h"
#include "platform/foundation/WallClock.h"
#include "server/ListBound.h"
#include "wire/CommandRules.h"

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <latch>
#include <map>
#include <mutex>
#include <set>
#include <thread>

using namespace hs;
using platform::Json;

namespace {

constexpr const char* kRateRefusal = "操作过于频繁,请稍后再试";
// The two paths are used where a test posts a form straight to a server's port instead of going
// through the fixture's terminal and userCentre helpers, as the tests with requests at once do.
const std::string kTerminalPath = "/rariro/terminal/terminal.do";
const std::string kUserCentrePath = "/educloud_yl/api/clicentApi/terminal";

// Adds to the service fixture a copy of the console's lines and helpers that read or set the two
// allowances of an owner: the writes of a moment (drainRate) and the bytes of a day (used,
// setUsed). An owner is the quota's text key, such as user:2001, net:1 or peer: with an address,
// and a helper given another spelling would work on a different counter.
class ServiceHardeningTest : public ServiceFixture {
protected:
    // The console's lines are kept here (the service stops before the test's end).
    void SetUp() override
    {
        // The base set-up comes first because service_ and its context must exist before the sink
        // can be put into them. Lines written before this point are therefore not in log_.
        ServiceFixture::SetUp();
        // The sink holds a pointer to the fixture and may be called while the test body runs, so
        // it appends under the mutex that logLines takes as well.
        service_->context().logSink = [this](const std::string& line) {
            std::lock_guard lock(logMutex_);
            log_.push_back(line);
        };
    }
    std::vector<std::string> logLines()
    {
        // Returns a copy made under the lock, so a test can walk the lines while the service goes
        // on adding new ones to log_.
        std::lock_guard lock(logMutex_);
        return log_;
    }
    // Parsing is asked not to throw: a body that is not JSON gives a discarded value, and the
    // check that reads it then fails with a message instead of an exception ending the test.
    static Json replyOf(const std::string& answer) { return Json::parse(bodyOf(answer), nullptr, false); }
    static std::string userCentreToken(const std::string& phone)
    {
        // Signs in with the digest of the password, not its plain text, and without a token, since
        // none exists yet. The token is read from the reply's data object; callers assert that it
        // is not empty before they rely on it.
        const Json login = userCentre(
            "login", {{"account", phone}, {"password", QLNEncrypt::QLNmd5("123456")}, {"phone_model", "x86"}}, "");
        return platform::jsonText(login["data"], "token");
    }
    // The partner's password grant of `name`: its reply, refusals (400) too.
    Json partnerGrant(const std::string& name, const std::string& password)
    {
        // The whole grant travels in the query and the body is empty, hence the Content-Length of
        // 0 below. Only the name is escaped, so a password passed here must hold nothing that has
        // a meaning in a URL; the callers use plain letters and digits.
        const std::string path = "/oauth/token?username=" + platform::URLEncoding::escapeComponent(name)
            + "&password=" + password + "&grant_type=password&scope=code&client_id="
            + ServerConfig::entry(ServerConfig::kPartnerClientId)
            + "&client_secret=" + ServerConfig::entry(ServerConfig::kPartnerClientSecret);
        return replyOf(rawExchange(service_->port("partneroauth"),
            "POST " + path + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Length: 0\r\n\r\n"));
    }
    // Spends `owner`'s whole burst (the clock stands still meanwhile).
    void drainRate(const std::string& owner)
    {
        auto& quota = service_->context().quota;
        // chargeWrite returns no value when it takes a write and a refusal when it cannot, so the
        // loop ends at the first refusal. With a burst of 20, say, 20 charges pass and the 21st
        // stops it. The bound of 100 keeps the loop finite when no refusal comes, which also means
        // that a burst of 100 or more would not be emptied here.
        for (int i = 0; i < 100 && !quota.chargeWrite(owner); ++i) {
        }
    }
    // The bytes of `owner`'s days so far, and its day's bytes set to `bytes`.
    long long used(const std::string& owner)
    {
        // The sum is over the owner's rows, so bytes left on an earlier day would count too;
        // COALESCE turns the null sum of an owner without rows into 0. The owner is pasted into
        // the SQL, so it must be one of the tests' own keys, with no quote in it.
        return count("SELECT COALESCE(SUM(bytes), 0) FROM usage_quota WHERE owner = '" + owner + "'");
    }
    void setUsed(const std::string& owner, long long bytes)
    {
        // Charging adds to what is there, so the owner's rows are deleted first and the charge
        // then equals the amount asked. The amount must fit in a day or the charge is refused. An
        // ASSERT in a helper leaves the helper alone, not the test that called it.
        service_->context().store.update("DELETE FROM usage_quota WHERE owner = ?", {owner});
        ASSERT_EQ(
            service_->context().quota.chargeBytes(owner, static_cast<std::uint64_t>(bytes)), std::nullopt);
    }
    // Guards log_, which the sink fills and logLines reads, possibly on different threads.
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// Runs `request` on `n` threads that start together: each sleeps at the latch
// until the last one is there (spinning there took the cores the threads still
// to be started needed).
void atOnce(int n, const std::function<void(int)>& request)
{
    // The count must equal the number of threads started below. One thread fewer and those already
    // waiting would never be released, and the joins would wait for ever.
    std::latch ready(n);
    std::vector<std::thread> threads;
    // Each thread takes its own copy of i, because the loop changes the variable while earlier
    // threads are still reading theirs. The latch and the request are shared by reference.
    for (int i = 0; i < n; ++i)
        threads.emplace_back([&, i] {
            ready.arrive_and_wait();
            request(i);
        });
    // Joining before the return keeps the latch and the request alive for as long as a thread uses
    // them. It also means that a caller can count rows straight afterwards: every request has had
    // its answer by then.
    for (auto& thread : threads)
        thread.join();
}

// The failure text of a command's reply, whichever keys its server uses.
std::string refusalOf(const Json& reply)
{
    // The first key with a non-empty text wins, desc before msg. When neither has one, the whole
    // reply is returned, so a comparison with an expected refusal fails and shows what came
    // instead.
    for (const char* key : {"desc", "msg"})
        if (auto text = platform::jsonText(reply, key); !text.empty())
            return text;
    return reply.dump();
}

// The table of commands is first compared with the service's own rules, then each command is sent
// twice: once with its owner's burst spent, when it must be refused for the rate, and once a
// second later, when it must take the single write that has come back.
TEST_F(ServiceHardeningTest, EveryWriteCommandPaysTheWriteRateBeforeItRuns)
{
    // The fixture's service is replaced before the sign-ins, and the tokens must stay good through
    // the loop. Each pass moves the clock 61 + 1 seconds, so the 47 commands take 2914 seconds of
    // the service's time.
    stopService();
    startService(30 * 86400); // the clock moves a minute a command
    const std::string teacher = signIn("teacher01");
    const std::string net = userCentreToken("13900000001");
    ASSERT_FALSE(teacher.empty());
    ASSERT_FALSE(net.empty());
    // Every write command, with its writer: the session's user, the user of the
    // token it names, or (without either) the address.
    struct Write {
        ServiceServer server;
        const char* command;
        // The key the service is expected to charge. The test drains and probes this same key, so
        // a wrong one here empties another counter, and the command is then accepted where a
        // refusal is expected.
        std::string owner;
    };
    // A command that writes needs a row here as soon as its rule is marked as writing; the
    // comparison of the two sets below fails until it has one. Commands that share an owner share
    // a counter, which is why the loop empties it afresh on each pass.
    const std::vector<Write> writes = {
        {ServiceServer::Terminal, "updateQlnNickname", "user:2001"},
        {ServiceServer::Terminal, "setpwd", "user:2001"},
        {ServiceServer::Terminal, "getdentify", "peer:127.0.0.1"},
        {ServiceServer::Terminal, "send_pwd", "peer:127.0.0.1"},
        {ServiceServer::Terminal, "sendmsg", "user:2001"},
        {ServiceServer::Terminal, "delrecvbox", "user:2001"},
        {ServiceServer::Terminal, "delsendbox", "user:2001"},
        {ServiceServer::Terminal, "delhomework", "user:2001"},
        {ServiceServer::Terminal, "homework_replymsg", "user:2001"},
        {ServiceServer::Terminal, "sendhomework", "user:2001"},
        {ServiceServer::Terminal, "sendmsgbatch", "user:2001"},
        {ServiceServer::Terminal, "fav_msg", "user:2001"},
        {ServiceServer::Terminal, "cancelfav_msg", "user:2001"},
        {ServiceServer::Terminal, "praise", "user:2001"},
        {ServiceServer::Terminal, "editteacherfamiliaritynumber", "user:2001"},
        {ServiceServer::Terminal, "teacher_p2p_dial", "user:2001"},
        {ServiceServer::Terminal, "robticket", "user:2001"},
        {ServiceServer::Terminal, "postinteraction", "user:2001"},
        {ServiceServer::Terminal, "postwork", "user:2001"},
        {ServiceServer::Terminal, "postshowtime", "user:2001"},
        {ServiceServer::Terminal, "postvote", "user:2001"},
        {ServiceServer::Terminal, "postworkcom", "user:2001"},
        {ServiceServer::Terminal, "postworkpraise", "user:2001"},
        {ServiceServer::Terminal, "feedback", "user:2001"},
        {ServiceServer::Terminal, "savescheduletemplate", "user:2001"},
        {ServiceServer::Terminal, "saveschedule", "user:2001"},
        {ServiceServer::Terminal, "addclazzalbum", "user:2001"},
        {ServiceServer::Terminal, "addalbumcomment", "user:2001"},
        {ServiceServer::Terminal, "send_photo", "user:2001"},
        {ServiceServer::Terminal, "send_avatar", "user:2001"},
        {ServiceServer::Terminal, "adddiscuss", "user:2001"},
        {ServiceServer::Terminal, "adddiscusscomment", "user:2001"},
        {ServiceServer::Terminal, "discusspic", "user:2001"},
        {ServiceServer::UserCentre, "sendSMSCode", "peer:127.0.0.1"},
        {ServiceServer::UserCentre, "resetPassword", "peer:127.0.0.1"},
        {ServiceServer::UserCentre, "register", "peer:127.0.0.1"},
        {ServiceServer::UserCentre, "updatePassword", "net:1"},
        {ServiceServer::UserCentre, "updateQlnPass", "net:1"},
        {ServiceServer::UserCentre, "bindQlnUserInfo", "net:1"},
        {ServiceServer::UserCentre, "unbindQlnUserInfo", "net:1"},
        {ServiceServer::UserCentre, "updateUserBind", "net:1"},
        {ServiceServer::UserCentre, "updateUserNickName", "net:1"},
        {ServiceServer::UserCentre, "updateQlnNickname", "net:1"},
        {ServiceServer::UserCentre, "mojinChoujiang", "net:1"},
        {ServiceServer::UserCentre, "addPayOrder", "net:1"},
        {ServiceServer::UserCentre, "appGrant", "net:1"},
        {ServiceServer::UserCentre, "updateUserInfo", "net:1"},
    };
    // The table is every write the field rules name, no more and no fewer.
    std::set<std::pair<int, std::string>> listed, ruled;
    // The server is part of the entry because a command name alone is not unique:
    // updateQlnNickname is a write of both servers, and a set of bare names would let one row
    // stand for two rules.
    for (const auto& write : writes)
        listed.insert({static_cast<int>(write.server), write.command});
    for (ServiceServer server : {ServiceServer::Terminal, ServiceServer::UserCentre})
        for (const auto& rule : CommandRules::table(server))
            if (rule.writes)
                ruled.insert({static_cast<int>(server), std::string(rule.commandType)});
    // Equality works both ways. A writing rule without a row fails it, and so does a row whose
    // rule no longer exists or is no longer marked as a write.
    EXPECT_EQ(listed, ruled);

    // The test keeps its own time from here and sets the clock outright at each step, so the quota
    // refills by exactly the seconds added and not by however long the requests take.
    double now = platform::WallClock::now();
    for (const auto& write : writes) {
        SCOPED_TRACE(write.command);
        // The rule gives the names of the command's fields, from which a request is filled in
        // without the test knowing each command. An absent rule would be a null pointer in the
        // loop below, so the test stops here instead.
        const CommandRule* rule = CommandRules::find(write.server, write.command);
        ASSERT_NE(rule, nullptr);
        // Each named field gets the value 1, which is enough to get as far as the rate check.
        // Whether the command then accepts such values does not matter: the checks ask only what
        // it was refused for and what it was charged.
        platform::FormFields fields;
        for (auto name : rule->fields)
            fields[std::string(name)] = "1";
        if (fields.count("token"))
            fields["token"] = teacher; // the terminal's nickname names its user's token
        const std::string token = write.server == ServiceServer::Terminal ? teacher : net;
        // Captures by reference, so it always sends the fields and the token as they stand for
        // this row. Both sends of a pass are thus the same request, and only the quota's state
        // differs between them.
        auto send = [&] {
            return write.server == ServiceServer::Terminal ? terminal(write.command, fields, token)
                                                           : userCentre(write.command, fields, token);
        };
        // With the burst spent, the command is refused for the rate before it runs...
        platform::WallClock::set(now += 61);
        // The clock has just been moved on, and the burst must be spent after that. Drained
        // before, the owner would have won writes back in the 61 seconds and the command would not
        // be refused.
        drainRate(write.owner);
        // A refusal with another text fails too. The command was given poor field values, so a
        // check of those made ahead of the rate would show up here as a different message.
        EXPECT_EQ(refusalOf(send()), kRateRefusal);
        // ...and with one write left, it takes that one; a write of nobody's (the
        // address's) that its command then refuses gives it back.
        platform::WallClock::set(now += 1);
        // The second just added must give back one write and less than two: with two, the command
        // would take one and the last check of this pass would find the other still there.
        const Json reply = send();
        EXPECT_NE(refusalOf(reply), kRateRefusal);
        auto& quota = service_->context().quota;
        // The two servers report success under different keys, result for the terminal and ret for
        // the user centre. Zero means refused, and it decides below whether a write charged to an
        // address should have been given back.
        const bool refused
            = platform::jsonInt(reply, write.server == ServiceServer::Terminal ? "result" : "ret") == 0;
        // Comparing at position 0 makes rfind a test for the prefix. For an address the count
        // runs: one write back, the command takes it (0), its refusal returns it (1), and the
        // charge here must succeed and takes it again (0). For other owners, or an accepted write,
        // the command's own charge has already left 0.
        if (write.owner.rfind("peer:", 0) == 0 && refused) {
            EXPECT_EQ(quota.chargeWrite(write.owner), std::nullopt) << "a refused write of nobody's kept its charge";
        }
        // Whichever way the pass went, the counter must now be empty, so one more charge is
        // refused. If it is accepted, the command ran without paying.
        EXPECT_EQ(quota.chargeWrite(write.owner), kRateRefusal) << "the command did not pay its write";
    }

    // The community's writes and chat messages pay the same rate.
    const std::string community = communityToken("parent01", "123456");
    ASSERT_FALSE(community.empty());
    platform::WallClock::set(now += 61);
    // The community session belongs to parent01, whose writes count under user:3001. Draining that
    // key shows that the community has no separate allowance of its own.
    drainRate("user:3001");
    const Json mood = ServiceFixture::community(
        "api/mood.add", {{"content", "今天天气真好"}, {"clazz_id", "101"}, {"uid", "3001"}}, community);
    EXPECT_EQ(refusalOf(mood), kRateRefusal);
    // The refusal text alone would not show that nothing was written first, so the table is asked
    // as well.
    EXPECT_EQ(count("SELECT COUNT(*) FROM community_moods WHERE content = '今天天气真好'"), 0);
}

// One name of a megabyte goes to each command that takes a name without a session: the three
// sign-ins and the two code requests. The places that could have kept it are then looked at in
// turn: the codes, the keys of the two limiters, the console's lines and the sign-in addresses.
TEST_F(ServiceHardeningTest, NamesLongerThanAnyAccountAreNeverLookedUpKeptOrLogged)
{
    const std::string name(1024 * 1024, 'n');
    // Taken before the requests, so that the later comparison shows what they added, whatever rows
    // were there at the start.
    const long long codes = count("SELECT COUNT(*) FROM sms_codes");
    const Json login = terminal("login2",
        {{"username", name}, {"password", QLNEncrypt::QLNmd5("123456")}, {"classid", "0"}, {"phone_model", "x86"},
            {"phone_system", "1"}, {"login_imei", ""}, {"login_key", "1"}},
        "");
    // The text is the one a wrong password gets, so the reply does not tell an impossible name
    // from a mistaken guess.
    EXPECT_EQ(platform::jsonText(login, "desc"), "用户名或密码错误");
    EXPECT_EQ(platform::jsonInt(userCentre("login",
                                    {{"account", name}, {"password", QLNEncrypt::QLNmd5("1")}, {"phone_model", "x"}},
                                    ""),
                  "ret"),
        0);
    EXPECT_FALSE(partnerGrant(name, "1").contains("access_token"));
    EXPECT_EQ(platform::jsonInt(terminal("getdentify", {{"username", name}}, ""), "result"), 0);
    EXPECT_EQ(platform::jsonInt(userCentre("sendSMSCode", {{"account", name}, {"smsType", "3"}}, ""), "ret"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sms_codes"), codes) << "a code was kept for the name";
    auto& context = service_->context();
    // The bound lies between two very different outcomes: a limiter that kept the name would hold
    // over a million bytes of keys, while short keys of a few requests stay well under 1024. Both
    // limiters are added because sign-ins and code requests count in separate ones.
    EXPECT_LT(context.signInsByAccount.keyBytes() + context.codesByAccount.keyBytes(), 1024u)
        << "a guess limiter keeps the name";
    for (const auto& line : logLines())
        EXPECT_LE(line.size(), service::ServiceContext::kLogLineBytes + 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sign_in_addresses WHERE length(account) > 100"), 0);
}

// Two requests are made for different accounts. The second comes 601 seconds after the first, past
// the life of its code, and by the time it has been answered the first account's row must be gone.
// No sign-in or use of the old code takes part.
TEST_F(ServiceHardeningTest, ExpiredCodesAreDeleted)
{
    terminal("getdentify", {{"username", "parent01"}}, "");
    // Needs the code table to be empty when the test starts; the request for parent01 then leaves
    // exactly one row, stored under user:3001 and not under the name that was typed.
    ASSERT_EQ(count("SELECT COUNT(*) FROM sms_codes"), 1);
    platform::WallClock::set(platform::WallClock::now() + 601);
    userCentre("sendSMSCode", {{"account", "13900000099"}, {"smsType", "1"}}, "");
    EXPECT_EQ(count("SELECT COUNT(*) FROM sms_codes WHERE account = 'user:3001'"), 0)
        << "the expired code stays";
    // One row is left, the newcomer's. This shows both that the second request kept its code and
    // that the clean-up did not take the fresh row along with the old one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sms_codes"), 1);
}

// Goes through a favourite's limits in order: its length, its bytes, the paging of the list, the
// largest page and the largest number kept. Later steps count on the rows earlier ones left, so
// the order matters.
TEST_F(ServiceHardeningTest, FavouritesAreCappedChargedAndReadAPageAtATime)
{
    const std::string token = signIn("parent01");
    ASSERT_FALSE(token.empty());
    // Only the id and the content vary. All favourites carry the same send_date, so the order in
    // which the pages below return them cannot come from that field.
    auto favourite = [&](const std::string& id, const std::string& content) {
        return terminal("fav_msg",
            {{"msg_id", id}, {"msg_type", "3"}, {"send_id", "2001"}, {"send_name", "王老师"},
                {"send_content", content}, {"send_date", "2026-12-12 10:00:00"}, {"student_id", "4001"}},
            token);
    };
    const Json tooLong = favourite("1", std::string(2001, 'x'));
    EXPECT_EQ(platform::jsonInt(tooLong, "result"), 0) << tooLong.dump();
    // The count must be 0 here for the paging below as well: a row kept from the refused write
    // would shift the pages.
    EXPECT_EQ(count("SELECT COUNT(*) FROM favourites WHERE user_id = 3001"), 0);
    for (int i = 1; i <= 25; ++i)
        ASSERT_EQ(platform::jsonInt(favourite(std::to_string(i), "收藏" + std::to_string(i)), "result"), 1);
    EXPECT_GT(count("SELECT bytes FROM usage_quota WHERE owner = 'user:3001'"), 0) << "the bytes were not counted";

    // The msgid sent is a cursor and not a page number: the reply starts with what follows that id
    // in the list, and 0 starts from the top. The ids are returned in the order of the reply,
    // since the order is what the checks are about.
    auto page = [&](const std::string& after, const std::string& size) {
        std::vector<std::string> ids;
        const Json reply = terminal(
            "fav_box", {{"query_type", "0"}, {"month", ""}, {"msgid", after}, {"page_size", size}}, token);
        for (const auto& item : reply["msglist"])
            ids.push_back(platform::jsonText(item, "msg_id"));
        return ids;
    };
    // With 25 kept and the newest first, the first page holds 25 down to 16. Its last id, 16, is
    // the cursor of the second, which holds 15 down to 6, and the cursor 6 leaves the five from 5
    // to 1. An off-by-one would repeat or skip an id where two pages meet.
    const auto first = page("0", "10");
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first.front(), "25");
    const auto second = page(first.back(), "10");
    ASSERT_EQ(second.size(), 10u);
    EXPECT_EQ(second.front(), "15");
    EXPECT_EQ(page(second.back(), "10").size(), 5u);

    // However large the page asked, a page holds at most a hundred.
    service_->context().store.transaction([&] {
        // These 975 rows go straight into the table, past the command with its rate and its bytes,
        // and bring the 25 already there to exactly 1000. The insert names no columns, so its
        // values must follow the table's own order.
        for (int i = 26; i <= 1000; ++i)
            service_->context().store.query(
                "INSERT INTO favourites VALUES(3001, ?, '3', '2001', '王老师', 'x', '', '')", {std::to_string(i)});
        return true;
    });
    EXPECT_EQ(page("0", "1000000").size(), 100u);
    // The id is new and the content short, so the number already kept is the one thing that can
    // refuse it.
    const Json full = favourite("1001", "one too many");
    EXPECT_EQ(platform::jsonInt(full, "result"), 0) << "the thousand-and-first favourite was kept";
}

// Each case sends a text just over its cap and checks two things: the refusal speaks of length,
// and the table has no such row. The mood made of emoticons then shows that the cap counts what
// the writer sees as characters.
TEST_F(ServiceHardeningTest, EveryStoredTextHasItsCap)
{
    const std::string teacher = signIn("teacher01");
    const std::string net = userCentreToken("13900000011");
    const std::string community = communityToken("parent01", "123456");
    ASSERT_FALSE(teacher.empty());
    ASSERT_FALSE(net.empty());
    ASSERT_FALSE(community.empty());
    // The comment's case needs a mood that exists and that parent01 may comment on, or it would be
    // refused for its id and not for its length. The lowest id of class 101 serves.
    const std::string mood = std::to_string(count("SELECT MIN(id) FROM community_moods WHERE class_id = 101"));
    const std::string smile = "[微笑]";
    // Each code is four characters long, and 140 of them make 560, or 1120 bytes in UTF-8. A cap
    // on plain characters or on bytes would refuse this text; counted by emoticon it is exactly
    // 140 and passes.
    std::string emoticons;
    for (int i = 0; i < 140; ++i)
        emoticons += smile;
    struct Case {
        const char* what;
        std::function<Json()> send;
        // The query must count 0 before the case is sent as well as after it, so it has to
        // describe something that none of the data already there matches.
        std::string stored; // counts what the write would have kept
    };
    // The requests are kept as functions, so nothing is sent while the table is being built; each
    // goes out in the loop, just before its own row is counted. The functions refer to the tokens
    // and the mood's id above, which must outlive the table.
    const Case overCaps[] = {
        {"a nickname of 21 characters",
            [&] { return userCentre("updateUserNickName", {{"nickName", std::string(21, 'n')}, {"userId", "2"}}, net); },
            "SELECT COUNT(*) FROM net_accounts WHERE length(nickname) > 20"},
        {"a mood of 141 characters",
            [&] {
                return ServiceFixture::community("api/mood.add",
                    {{"content", std::string(141, 'm')}, {"clazz_id", "101"}, {"uid", "3001"}}, community);
            },
            "SELECT COUNT(*) FROM community_moods WHERE length(content) > 140"},
        {"a mood's comment of 141 characters",
            [&] {
                return ServiceFixture::community(
                    "api/mood.addComment",
                    {{"content", std::string(141, 'c')}, {"id", mood}, {"uid", "3001"}, {"appid", "9002"}}, community);
            },
            "SELECT COUNT(*) FROM community_comments WHERE length(content) > 140"},
        {"a voice homework of 121 characters",
            [&] {
                return terminal("sendhomework",
                    {{"sendid", "2001"}, {"sendmode", "0"}, {"recivid", "4001"}, {"recivclassid", "101"},
                        {"receivernames", "李小明"}, {"messagecontent", std::string(121, 'h')}, {"recodetime", ""}},
                    teacher);
            },
            "SELECT COUNT(*) FROM voice_homework WHERE length(content) > 120"},
        {"any field of 33 KiB",
            [&] {
                // The long field is called note, while the content kept would be a single x. The
                // count of x shows that one oversized field refuses the whole write, even when the
                // text to be stored is short.
                return terminal("postinteraction", {{"event_id", "1"}, {"content", "x"}, {"note", std::string(33 * 1024, 'f')}},
                    teacher);
            },
            "SELECT COUNT(*) FROM act_room_messages WHERE content = 'x'"},
    };
    for (const auto& c : overCaps) {
        const Json reply = c.send();
        // The two characters looked for are the part about length that the refusals have in
        // common. Looking for them tells a cap from any other refusal, such as one for a wrong id,
        // that would leave the table just as empty.
        EXPECT_NE(refusalOf(reply).find("过长"), std::string::npos) << c.what << ": " << reply.dump();
        EXPECT_EQ(count(c.stored), 0) << c.what;
    }
    // An emoticon code counts as one character, as the compose screen counts it.
    const Json emoticonMood = ServiceFixture::community(
        "api/mood.add", {{"content", emoticons}, {"clazz_id", "101"}, {"uid", "3001"}}, community);
    // Sent after the loop on purpose. If kept as it came, this mood is longer than 140 plain
    // characters and would be counted by the query of the mood case above.
    EXPECT_EQ(platform::jsonInt(emoticonMood, "result"), 1) << emoticonMood.dump();
}

// The first wrong guess goes to the terminal and the next four to the partner's sign-in, so the
// five add up only if the servers share one counter and key it by the account found, not by the
// name typed.
TEST_F(ServiceHardeningTest, AnAccountHasOneGuessCounterWhateverItsSpelling)
{
    // Five wrong passwords by five spellings of parent01: its login name, its
    // phone number, its id, and its id with leading zeros.
    const Json first = terminal("login2",
        {{"username", "parent01"}, {"password", QLNEncrypt::QLNmd5("wrong")}, {"classid", "0"},
            {"phone_model", "x86"}, {"phone_system", "1"}, {"login_imei", ""}, {"login_key", "1"}},
        "");
    EXPECT_EQ(platform::jsonText(first, "desc"), "用户名或密码错误");
    // Each of these must still be judged as a wrong password. If one were already made to wait,
    // the limit would have come before the fifth guess. The leading zeros show that the text is
    // read as a number before it becomes a key.
    for (const char* spelling : {"13900000011", "3001", "03001", "0003001"})
        EXPECT_EQ(platform::jsonText(partnerGrant(spelling, "wrong"), "error"), "invalid_grant") << spelling;
    // The sixth guess, by yet another spelling, waits: the account's count, not the spelling's.
    const Json sixth = partnerGrant("00003001", "123456");
    // This guess carries the right password, so a token would be given if it were judged at all.
    // Its refusal can only come from the count of the five before it.
    EXPECT_FALSE(sixth.contains("access_token")) << sixth.dump();
    EXPECT_NE(sixth.dump().find("秒后再试"), std::string::npos) << sixth.dump();
}

// A command name holding line breaks and a made-up line of the service's own, followed by six
// megabytes of filler, must reach the console as a short line with the breaks written out.
TEST_F(ServiceHardeningTest, TheConsoleGetsOneEscapedExcerptPerLine)
{
    // Begins with a line that a reader of the console would take for the service's own. It uses a
    // bare newline inside and a carriage return with a newline at its end, so both kinds of break
    // are tried.
    const std::string forged = "x\nhomeschool-service: verification code for 13900000012: 123456\r\n";
    const std::string answer = formPost(service_->port("terminal"), kTerminalPath,
        {{"commandtype", forged + std::string(6 * 1024 * 1024, 'c')}, {"origin", std::string(1024, 'o')},
            {"extend", "00"}});
    EXPECT_EQ(statusOf(answer), 200);
    const auto lines = logLines();
    // Without this the loop below would pass on an empty log, and lines.front() further down would
    // have nothing to refer to.
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << "a line was forged";
        EXPECT_LE(line.size(), service::ServiceContext::kLogLineBytes + 3);
    }
    // The escaped form is a backslash followed by the letter n, two characters in place of one
    // newline. Finding it near the start also shows that the excerpt keeps the beginning of the
    // name and cuts off the filler.
    EXPECT_NE(lines.front().find("x\\nhomeschool-service"), std::string::npos) << lines.front();
}

// Two limits are raced in turn: a number's three draws and the last ticket of an event. The race
// is run five times with the tables reset, because one run may happen to go through in an order
// that hides a mistake.
TEST_F(ServiceHardeningTest, DrawsAndTicketGrabsAtOnceNeverPassTheirLimits)
{
    const std::string net = userCentreToken("13900000011");
    const std::string teacher = signIn("teacher01");
    const std::vector<std::string> parents{signIn("parent01"), signIn("parent02"), signIn("parent03")};
    ASSERT_FALSE(net.empty());
    // The ports and tokens are read before the threads start, so what the threads share is a few
    // values that nobody changes while they run.
    const int userCentrePort = service_->port("usercentre");
    const int terminalPort = service_->port("terminal");
    auto& store = service_->context().store;
    for (int round = 0; round < 5; ++round) {
        // Earlier draws count towards the limit, so without this the second round would start with
        // its three draws already used.
        store.update("DELETE FROM draws");
        atOnce(12, [&](int) {
            formPost(userCentrePort, kUserCentrePath,
                *ServiceEnvelope::userCenterFields("mojinChoujiang", {{"dn", "13900000011"}}, net, true));
        });
        // Exactly three and not merely at most three: twelve requests at once must neither pass
        // the limit nor block each other so that a draw the number still has is lost.
        EXPECT_EQ(count("SELECT COUNT(*) FROM draws WHERE dn = '13900000011'"), 3) << "round " << round;

        // One ticket left, four users grabbing it at once.
        store.update("DELETE FROM act_tickets");
        // The event is given a single ticket, and the tickets handed out in the round before are
        // deleted above, so no grabber is turned away for already holding one.
        store.update("UPDATE act_events SET state = 3, ticnums = 1 WHERE id = (SELECT MIN(id) FROM act_events "
                     "WHERE type = 1)");
        const std::string event = std::to_string(count("SELECT MIN(id) FROM act_events WHERE type = 1"));
        std::vector<std::string> grabbers = parents;
        grabbers.push_back(teacher);
        // The index picks the session, so each of the four requests comes from a different user.
        // The grabbers are three parents and the teacher, and the number of threads must match
        // their number.
        atOnce(4, [&](int i) {
            formPost(terminalPort, kTerminalPath,
                *ServiceEnvelope::terminalFields(
                    "robticket", {{"event_id", event}, {"msgid", "0"}, {"clazz_id", "101"}}, grabbers[i]));
        });
        // The two checks look at both halves of a grab. The tickets show that one user got it, and
        // the event's counter must have gone from 1 to 0 and not below; a grab that did one half
        // without the other fails one of them.
        EXPECT_EQ(count("SELECT COUNT(*) FROM act_tickets WHERE event_id = " + event), 1) << "round " << round;
        EXPECT_EQ(count("SELECT ticnums FROM act_events WHERE id = " + event), 0) << "round " << round;
    }
}

// A day's like and the thousandth favourite, asked for by many requests at once:
// each limit is checked and taken in one statement, so none passes it.
TEST_F(ServiceHardeningTest, LikesAndFavouritesAtOnceNeverPassTheirLimits)
{
    const std::string parent = signIn("parent01");
    ASSERT_FALSE(parent.empty());
    // With the rate in force, most of these requests would be refused before reaching the limits
    // under test, and the race between them would never take place. Zero switches the rate off.
    service_->context().quota.setWritesPerSecond(0); // hundreds of writes in a moment
    const int port = service_->port("terminal");
    auto& store = service_->context().store;
    for (int round = 0; round < 10; ++round) {
        // Takes the parent's like back before each round, as the one from the round before would
        // refuse all twelve requests and the count of 1 would then show nothing.
        store.update("DELETE FROM praises WHERE parent_id = 3001");
        atOnce(12, [&](int) {
            formPost(port, kTerminalPath,
                *ServiceEnvelope::terminalFields("praise", {{"teacher_id", "2001"}}, parent));
        });
        ASSERT_EQ(count("SELECT COUNT(*) FROM praises WHERE parent_id = 3001 AND teacher_id = 2001"), 1)
            << "round " << round;
    }
    store.update("DELETE FROM favourites WHERE user_id = 3001");
    store.transaction([&] {
        // The loop stops one short of the limit, so with a limit of 1000 it keeps 999 rows and
        // leaves one free place for the twelve requests to compete for.
        for (int i = 1; i < service::kMaxFavourites; ++i)
            store.query("INSERT INTO favourites VALUES(3001, ?, '3', '2001', '王老师', 'x', '', '')",
                {"kept" + std::to_string(i)});
        return true;
    });
    for (int round = 0; round < 10; ++round) {
        // Removes the winner of the round before and so frees its place again. The rows that fill
        // the list are named kept and do not match the pattern.
        store.update("DELETE FROM favourites WHERE msg_id LIKE 'race%'");
        // Each request names its own id. With a shared one, the twelve could end as a single row
        // merely because they were the same favourite, and the limit would not be tried.
        atOnce(12, [&](int i) {
            formPost(port, kTerminalPath,
                *ServiceEnvelope::terminalFields("fav_msg",
                    {{"msg_id", "race" + std::to_string(i)}, {"msg_type", "3"}, {"send_id", "2001"},
                        {"send_name", "王老师"}, {"send_content", "收藏"},
                        {"send_date", "2026-12-12 10:00:00"}, {"student_id", "4001"}},
                    parent));
        });
        // Reaching the limit exactly shows that one request did get the free place and that the
        // other eleven did not.
        ASSERT_EQ(count("SELECT COUNT(*) FROM favourites WHERE user_id = 3001"), service::kMaxFavourites)
            << "round " << round;
    }
}

// A verification code's tries are taken from its caller as they are judged,
// and the right code is used up once: wrong tries at once judge the caller's
// five at most (and take no code away from the phone that asked), and of the
// right code sent twice at once, one goes through.
TEST_F(ServiceHardeningTest, TriesOfACodeAtOnceNeverPassTheCallersFiveAndItIsUsedOnce)
{
    auto& context = service_->context();
    for (int round = 0; round < 20; ++round) {
        // Adding 10 keeps the round at two digits, from 10 to 29, so that each account is a number
        // of eleven digits and no round meets a code left by another.
        const std::string account = "phone:139000030" + std::to_string(round + 10);
        // A new address for each round and an empty token: the tries spent by one round's caller
        // must not count against the next one's.
        const service::CodeCaller caller{"127.0.9." + std::to_string(round), ""};
        service::IssuedCode issued;
        ASSERT_EQ(service::issueVerificationCode(context, account, "test", caller, issued), std::nullopt);
        // The wrong guess has to differ from the code just issued, which could be 100000 itself;
        // in that case 100001 is sent. Otherwise a rare run would use the code up by accident.
        const std::string wrong = issued.code == "100000" ? "100001" : "100000";
        std::atomic<int> judged{0};
        // Only a reply saying that the code is wrong means a try was judged. A caller past its
        // five gets another text and is not counted, so of the twelve at most five may add to the
        // number. It is atomic because the threads add to it together.
        atOnce(12, [&](int) {
            if (service::useVerificationCode(context, account, wrong, caller) == "验证码错误")
                ++judged;
        });
        ASSERT_LE(judged, 5) << "round " << round;
        // Even the right code is now refused to this caller, with the text for too many tries,
        // because its tries are looked at before the code is compared.
        ASSERT_EQ(service::useVerificationCode(context, account, issued.code, caller),
            "验证码错误次数过多,请重新获取");
        // The address is the same, but the token handed out with the code tells this caller apart
        // from the one that spent the tries. The code must still work for it, so the wrong guesses
        // neither deleted the code nor locked out the phone that asked for it.
        const service::CodeCaller asker{caller.peer, issued.phoneToken};
        ASSERT_EQ(service::useVerificationCode(context, account, issued.code, asker), std::nullopt)
            << "the phone that asked, naming its token";

        // The first code was used up by the check above, so a second one is issued for the race
        // that follows. It overwrites issued, both the code and the token.
        ASSERT_EQ(service::issueVerificationCode(context, account, "test", asker, issued), std::nullopt);
        // Built after the new code, since it has to carry the token that came with that code and
        // not the one the asker held before.
        const service::CodeCaller again{caller.peer, issued.phoneToken};
        std::atomic<int> used{0};
        atOnce(4, [&](int) {
            // An absent refusal means that the code was accepted, so each success adds one and
            // each refusal adds zero. A code that was checked in one step and removed in another
            // could let two of the four through.
            used += !service::useVerificationCode(context, account, issued.code, again).has_value();
        });
        ASSERT_EQ(used, 1) << "round " << round;
    }
}

// Three files with the same extension but different contents are put into the picture folder and
// fetched. The type must follow the first bytes of each file and not its name, and each answer
// must tell the browser not to guess for itself.
TEST_F(ServiceHardeningTest, StoredFilesAreServedAsWhatTheyAreNeverSniffed)
{
    // The files are written straight into the store's folder and not uploaded, so an upload's own
    // checks cannot turn them away before the serving side is tried.
    const std::string folder = service_->context().store.folder() + "/files/pictures/";
    const std::string png = "\x89PNG\r\n\x1A\n" + std::string(32, '\0');
    // Starts with the three bytes that open a JPEG and goes on as a page with a script. Judged by
    // its start it is a picture, and the header against sniffing is what keeps a browser from
    // finding the page further on.
    const std::string html = "\xFF\xD8\xFF<html><script>alert(1)</script></html>";
    // The stream is a temporary that closes at the end of the statement, so the file is complete
    // on disk before it is asked for.
    std::ofstream(folder + "png-named.jpg", std::ios::binary) << png;
    std::ofstream(folder + "html-named.jpg", std::ios::binary) << html;
    std::ofstream(folder + "page.jpg", std::ios::binary) << "<html><body>hi</body></html>";
    auto typeOf = [&](const std::string& name) {
        const std::string answer = rawExchange(service_->port("files"),
            "GET /files/pictures/" + name + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
        EXPECT_NE(answer.find("X-Content-Type-Options: nosniff"), std::string::npos) << name;
        const size_t at = answer.find("Content-Type: ");
        // The name, its colon and the space take 14 characters, so the value starts 14 past the
        // match and runs to the end of that header. The header against sniffing cannot match,
        // because a hyphen follows Content-Type there. A reply without the header gives an empty
        // text, which equals none of the expected types.
        return at == std::string::npos ? std::string() : answer.substr(at + 14, answer.find("\r\n", at) - at - 14);
    };
    EXPECT_EQ(typeOf("png-named.jpg"), "image/png");
    EXPECT_EQ(typeOf("html-named.jpg"), "image/jpeg") << "what a browser shows as a picture, never as a page";
    // These bytes open no known picture, so the file gets the general binary type, which a browser
    // does not render as a page.
    EXPECT_EQ(typeOf("page.jpg"), "application/octet-stream");
}

// Sign-ins are made by calling the password check directly, because the address they come from
// must vary and requests from the test would all share one.
TEST_F(ServiceHardeningTest, AnAccountKeepsItsNewestSignInAddressesForNinetyDays)
{
    auto& context = service_->context();
    // The first function names the account found for the user name and the second accepts the
    // password, so each call is a successful sign-in and its address is one to remember.
    auto signInFrom = [&](const std::string& peer) {
        return service::passwordAttempt(
            context, "parent01", peer, [] { return std::optional<std::string>("user:3001"); }, [] { return true; },
            "用户名或密码错误");
    };
    const double start = platform::WallClock::now();
    for (int i = 0; i < 40; ++i) {
        // A second between sign-ins gives each address its own time, without which newest and
        // oldest would not be defined.
        platform::WallClock::set(start + i);
        ASSERT_EQ(signInFrom("192.0.2." + std::to_string(i)), std::nullopt);
    }
    // Of the 40 addresses, numbered 0 to 39, the newest 32 are those from 8 on. The next check
    // picks number 0, the oldest, to see that the right end was cut.
    EXPECT_EQ(count("SELECT COUNT(*) FROM sign_in_addresses WHERE account = 'user:3001'"), 32);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sign_in_addresses WHERE address = '192.0.2.0'"), 0)
        << "the oldest address stays";
    // The last of the forty was used 39 seconds after the start, so at 91 days even that one is
    // more than 90 days old. The single row expected below is the sign-in just made.
    platform::WallClock::set(start + 91 * 86400.0);
    ASSERT_EQ(signInFrom("198.51.100.1"), std::nullopt);
    EXPECT_EQ(count("SELECT COUNT(*) FROM sign_in_addresses"), 1) << "addresses unused for 90 days stay";
}

// The community's writes that store text pay their writer's day's bytes for
// every field they keep, once accepted: a writer whose day has room for all but
// those fields is refused with nothing kept (an upload's file taken back), and a
// write refused on its own checks costs none of the day.
TEST_F(ServiceHardeningTest, EveryCommunityWriteThatStoresTextPaysTheDaysBytesOnceAccepted)
{
    const std::string token = communityToken("parent01", "123456"); // user 3001, class 101
    ASSERT_FALSE(token.empty());
    // The port is read from character 17 of the base URL onwards, so the address in the
    // configuration must keep a scheme and host that together with the colon fill those 17
    // characters. std::stoi stops at whatever follows the digits.
    const int port = std::stoi(ServerConfig::entry(ServerConfig::kCommunityBaseURL).substr(17));
    const std::string picture = "\xFF\xD8\xFF" + std::string(2048, 'p');
    // A signed write of the community, as a form or (with a file) as a multipart body.
    auto write = [&](const std::string& path, platform::FormFields fields, bool withFile) {
        // An upload goes through the fixture's multipart helper, which is given the bare fields
        // and the token. The form below adds its token, version and signature itself.
        if (withFile)
            return communityUpload(path, fields, token, picture);
        // The fields were taken by value, so these additions do not reach the case's own table and
        // the sum of its fields later on stays right. The signature is made last because it covers
        // the token and the version as well.
        fields["access_token"] = token;
        fields["v"] = "1.0";
        fields["sig"] = *CommunitySigning::sig(*CommunitySigning::find(path), fields);
        return replyOf(formPost(port, "/" + path, fields));
    };
    auto& store = service_->context().store;
    auto used
        = [&] { return count("SELECT COALESCE(SUM(bytes), 0) FROM usage_quota WHERE owner = 'user:3001'"); };
    auto setUsed = [&](long long bytes) {
        store.update("DELETE FROM usage_quota WHERE owner = 'user:3001'");
        ASSERT_EQ(service_->context().quota.chargeBytes("user:3001", static_cast<std::uint64_t>(bytes)),
            std::nullopt);
    };
    // Counts the entries of both folders an upload may end in. A folder that cannot be opened, for
    // instance because nothing was ever stored there, sets the error and counts as empty.
    auto storedFiles = [&] {
        size_t files = 0;
        for (const char* folder : {"/files/pictures", "/files/downloads"}) {
            std::error_code error;
            for (auto it = std::filesystem::directory_iterator(store.folder() + folder, error);
                 !error && it != std::filesystem::directory_iterator(); ++it)
                ++files;
        }
        return files;
    };
    // Twelve characters of three bytes each and 100 of one byte: 136 bytes but only 112
    // characters, long enough to weigh on the day and still under the cap of 140 for a mood or a
    // comment.
    const std::string text = "家长会的时间改到周五下午" + std::string(100, '!');
    struct Case {
        const char* path;
        // Must pass all the write's own checks, because the same fields are sent twice: once to be
        // refused for the day's bytes alone, and once to be kept.
        platform::FormFields fields; // accepted
        platform::FormFields refused; // refused on its own checks
        bool withFile;
        const char* table; // where it keeps its row
    };
    const Case cases[] = {
        {"api/mood.add", {{"content", text}, {"clazz_id", "101"}}, {{"content", "  "}, {"clazz_id", "101"}},
            false, "community_moods"},
        {"api/mood.addComment", {{"id", "2"}, {"content", text}, {"uid", "3001"}},
            {{"id", "999"}, {"content", text}, {"uid", "3001"}}, false, "community_comments"},
        {"api/photo.addComment", {{"photo_id", "2"}, {"content", "西湖真美"}, {"uid", "3001"}},
            {{"photo_id", "2"}, {"content", ""}, {"uid", "3001"}}, false, "community_comments"},
        {"api/photo.addalbum", {{"name", "暑假"}, {"description", text}},
            {{"name", ""}, {"description", text}}, false, "community_albums"},
        {"api/photo.upload", {{"aid", "2"}, {"caption", "西湖边的柳树"}},
            {{"aid", "999"}, {"caption", "西湖边的柳树"}}, true, "community_photos"},
        {"api/disk/uploadtonetdisk", {{"class_id", "101"}, {"file_desc", text}},
            {{"class_id", "102"}, {"file_desc", text}}, true, "community_netdisk"},
    };
    const long long fileBytes = static_cast<long long>(picture.size());
    const std::string kSpent = "今日存储空间已用完,请明天再试";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const std::string rows = std::string("SELECT COUNT(*) FROM ") + c.table;
        // Both counts are taken before the first send. The two refused writes must leave them as
        // they are, and the last check expects one row more than this.
        const long long before = count(rows);
        const size_t files = storedFiles();

        // Refused on its own checks: none of the day is taken.
        setUsed(0);
        EXPECT_EQ(platform::jsonInt(write(c.path, c.refused, c.withFile), "result"), 0);
        EXPECT_EQ(used(), 0) << "a refused write took some of the day";

        // Room for the file, if any, but not for the fields: refused, nothing kept.
        const long long spent
            = static_cast<long long>(service::UsageQuota::kDailyBytes) - (c.withFile ? fileBytes : 0) - 8;
        // Leaves the size of the file, if there is one, and 8 bytes. The file of 2051 bytes would
        // fit by itself, but the shortest text here is four characters or 12 bytes, so the day
        // runs out at the fields, after the file has been accounted for.
        setUsed(spent);
        const Json refused = write(c.path, c.fields, c.withFile);
        EXPECT_EQ(platform::jsonText(refused, "desc"), kSpent) << refused.dump();
        EXPECT_EQ(count(rows), before);
        // An upload can have its file on disk before its fields are refused, so the number of
        // files shows whether it was taken away again.
        EXPECT_EQ(storedFiles(), files) << "the refused write's file was kept";
        // Exact equality, so the bytes charged for the file must have been given back as well, and
        // not just those of the fields.
        EXPECT_EQ(used(), spent) << "the refused write kept some of the day";

        // With the day's room, it is kept and pays for its fields (and its file).
        setUsed(0);
        const Json kept = write(c.path, c.fields, c.withFile);
        EXPECT_EQ(platform::jsonInt(kept, "result"), 1) << kept.dump();
        EXPECT_EQ(count(rows), before + 1);
        long long fields = 0; // what it names; it keeps more (its time, its file's address)
        for (const auto& [name, value] : c.fields)
            fields += static_cast<long long>(value.size());
        // For the mood the sum is 136 bytes of content and 3 of the class, so at least 139 must be
        // on the day. It is a lower bound because a row holds more than the fields that were sent.
        EXPECT_GE(used(), fields + (c.withFile ? fileBytes : 0)) << "its fields were not counted";
    }
}

TEST_F(ServiceHardeningTest, EveryTerminalWriteThatStoresTextPaysTheDaysBytesOnceAccepted)
{
    service_->context().quota.setWritesPerSecond(0); // three writes a case, at once
    // Keyed by the quota's owner, so that a case names its writer once and the same key finds the
    // session that sends the write and the counter that must pay for it.
    const std::map<std::string, std::string> tokens
        = {{"user:3001", signIn("parent01")}, {"user:2001", signIn("teacher01")}};
    for (const auto& [owner, token] : tokens)
        ASSERT_FALSE(token.empty()) << owner;
    // Builds the timetable's list with one lesson starting at 08:00. An end of 08:40 is accepted;
    // an end of 07:00 lies before the start, which makes the refused version of the case.
    auto period = [](const char* end, const char* subject) {
        return Json::array(
            {{{"tag", "1"}, {"start_time", "08:00"}, {"end_time", end}, {"subject_name", subject}}})
            .dump();
    };
    // A batch of one message. The recipient decides the outcome: a pupil the teacher has is
    // accepted, and an id that belongs to nobody is refused by the command's own check.
    auto batch = [](const char* recipient, const char* content) {
        return Json::array({{{"recivid", recipient}, {"messagecontent", content}, {"username", "李小明"}}})
            .dump();
    };
    auto message = [](const char* recipients, const char* content) {
        return platform::FormFields{{"msgtype", "1"}, {"sendid", "0"}, {"sendmode", "0"},
            {"recivid", recipients}, {"recivclassid", ""}, {"sendtime", "2026-12-12 10:00:00"},
            {"msgid", "0"}, {"messagecontent", content}, {"issign", "0"}};
    };
    auto homework = [](const char* recipients, const char* content) {
        return platform::FormFields{{"sendid", "2001"}, {"sendmode", "0"}, {"recivid", recipients},
            {"recivclassid", ""}, {"receivernames", "李小明家长"}, {"messagecontent", content},
            {"recodetime", ""}};
    };
    struct Case {
        const char* command;
        std::string owner; // the writer, whose session sends it
        platform::FormFields fields; // accepted
        platform::FormFields refused; // refused on its own checks
        std::string kept; // counts the rows the accepted write keeps
        // Left empty where the text travels inside a list, or where the row keeps nothing that can
        // be measured from the form. The floor of 9 bytes then applies by itself.
        std::vector<const char*> keeps; // fields it keeps as they came
    };
    // The accepted and the refused fields of a case mostly differ in one value, so the refusal can
    // be put down to that value. Each text is one not otherwise stored, which lets the count find
    // the new row by its content.
    const std::vector<Case> cases = {
        {"adddiscuss", "user:3001",
            {{"content", "周六一起去放风筝"}, {"clazz_id", "101"}, {"picpath", ""}, {"o_id", "0"}},
            {{"content", "  "}, {"clazz_id", "101"}, {"picpath", ""}, {"o_id", "0"}},
            "SELECT COUNT(*) FROM discuss_posts WHERE content = '周六一起去放风筝'", {"content"}},
        {"adddiscusscomment", "user:3001", {{"id", "1"}, {"content", "我们准时到"}, {"forwardflag", "0"}},
            {{"id", "999"}, {"content", "我们准时到"}, {"forwardflag", "0"}},
            "SELECT COUNT(*) FROM discuss_comments WHERE content = '我们准时到'", {"content"}},
        {"homework_replymsg", "user:3001",
            {{"msg_id", "1"}, {"send_content", "已经读完三遍"}, {"user_id", "3001"}},
            {{"msg_id", "1"}, {"send_content", "已经读完三遍"}, {"user_id", "3002"}},
            "SELECT COUNT(*) FROM voice_homework_replies WHERE content = '已经读完三遍'", {"send_content"}},
        {"sendhomework", "user:2001", homework("3001", "抄写生字两遍"), homework("999999", "抄写生字两遍"),
            "SELECT COUNT(*) FROM voice_homework WHERE content = '抄写生字两遍'", {"messagecontent"}},
        {"postinteraction", "user:3001", {{"event_id", "11"}, {"content", "绘本剧真精彩"}},
            {{"event_id", "999"}, {"content", "绘本剧真精彩"}},
            "SELECT COUNT(*) FROM act_room_messages WHERE content = '绘本剧真精彩'", {"content"}},
        {"postworkcom", "user:3001", {{"moment_id", "42"}, {"content", "读得真认真"}},
            {{"moment_id", "999"}, {"content", "读得真认真"}},
            "SELECT COUNT(*) FROM act_moment_comments WHERE content = '读得真认真'", {"content"}},
        {"editteacherfamiliaritynumber", "user:3001",
            {{"type", "0"}, {"position", "3"}, {"name", "外婆"}, {"tel", "13900000099"}},
            {{"type", "0"}, {"position", "3"}, {"name", "外婆"}, {"tel", "not a number"}},
            "SELECT COUNT(*) FROM family_numbers WHERE relation = '外婆'", {"name", "tel"}},
        {"teacher_p2p_dial", "user:2001", {{"type", "1"}, {"tel", "13900000011"}, {"studentid", "4001"}},
            {{"type", "1"}, {"tel", "13900000011"}, {"studentid", "9999"}},
            "SELECT COUNT(*) FROM dials WHERE caller_id = 2001", {"tel", "studentid"}},
        {"addclazzalbum", "user:3001", {{"album_name", "春游"}, {"clazz_id", "101"}},
            {{"album_name", ""}, {"clazz_id", "101"}},
            "SELECT COUNT(*) FROM community_albums WHERE name = '春游'", {"album_name"}},
        {"addalbumcomment", "user:3001", {{"photo_id", "2"}, {"content", "拍得真好"}},
            {{"photo_id", "2"}, {"content", ""}},
            "SELECT COUNT(*) FROM community_comments WHERE content = '拍得真好'", {"content"}},
        {"saveschedule", "user:2001",
            {{"class_id", "101"}, {"day", "1"}, {"msglist", period("08:40", "书法")}},
            {{"class_id", "101"}, {"day", "1"}, {"msglist", period("07:00", "书法")}},
            "SELECT COUNT(*) FROM timetable_periods WHERE subject_name = '书法'", {}},
        {"feedback", "user:3001", {{"content", "希望能多发些照片"}}, {{"content", ""}},
            "SELECT COUNT(*) FROM reports WHERE content = '希望能多发些照片'", {"content"}},
        {"updateQlnNickname", "user:3001", {{"nickName", "小明妈妈"}, {"qlnUserId", "parent01"}},
            {{"nickName", "小明妈妈"}, {"qlnUserId", "teacher01"}},
            "SELECT COUNT(*) FROM users WHERE nickname = '小明妈妈'", {"nickName"}},
        {"sendmsg", "user:3001", message("2001", "孩子今天请假"), message("999999", "孩子今天请假"),
            "SELECT COUNT(*) FROM messages WHERE content = '孩子今天请假'", {"messagecontent"}},
        {"sendmsgbatch", "user:2001",
            {{"msgtype", "4"}, {"sendid", "2001"}, {"msglist", batch("4001", "期中九十五分")}},
            {{"msgtype", "4"}, {"sendid", "2001"}, {"msglist", batch("99999", "期中九十五分")}},
            "SELECT COUNT(*) FROM messages WHERE content = '期中九十五分'", {}},
        {"fav_msg", "user:3001",
            {{"msg_id", "3"}, {"msg_type", "3"}, {"send_id", "2001"}, {"send_name", "王老师"},
                {"send_content", "记得带风筝"}, {"send_date", "2026-12-12 10:00:00"}, {"student_id", "4001"}},
            {{"msg_id", "3"}, {"msg_type", "3"}, {"send_id", "2001"}, {"send_name", "王老师"},
                {"send_content", std::string(2001, 'x')}, {"send_date", "2026-12-12 10:00:00"},
                {"student_id", "4001"}},
            "SELECT COUNT(*) FROM favourites WHERE content = '记得带风筝'", {"send_name", "send_content"}},
        {"praise", "user:3001", {{"teacher_id", "2001"}}, {{"teacher_id", "999"}},
            "SELECT COUNT(*) FROM praises WHERE parent_id = 3001", {}},
    };
    const std::string kSpent = "今日存储空间已用完,请明天再试";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        const std::string& token = tokens.at(c.owner);
        // Takes a copy of the fields because it fills them up. emplace leaves a name that is
        // already there alone, so the case's own values stand and the other names the rule asks
        // for get 0.
        auto send = [&](platform::FormFields fields) {
            for (auto name : CommandRules::find(ServiceServer::Terminal, c.command)->fields)
                fields.emplace(std::string(name), "0"); // the rest of what the command names
            // Has to come after the filling loop: assigning replaces whatever value the token has
            // by then, including a 0 put there a moment ago.
            if (fields.count("qlnUserId"))
                fields["token"] = token; // the nickname names its user's token
            return terminal(c.command, fields, token);
        };
        // Counted once for all three sends, since neither of the two refused ones may add a row.
        const long long before = count(c.kept);

        // Refused on its own checks: none of the day is taken.
        setUsed(c.owner, 0);
        const Json own = send(c.refused);
        EXPECT_EQ(platform::jsonInt(own, "result"), 0) << own.dump();
        EXPECT_EQ(used(c.owner), 0) << "a refused write took some of the day";

        // No room left for its fields: refused, nothing kept, nothing more taken.
        const long long spent = static_cast<long long>(service::UsageQuota::kDailyBytes) - 8;
        // Eight bytes are left, fewer than any of these writes costs, so the accepted fields are
        // now refused for the day alone. Keeping the margin small also shows that the write is
        // measured and not just refused when the day is completely full.
        setUsed(c.owner, spent);
        const Json refused = send(c.fields);
        EXPECT_EQ(platform::jsonText(refused, "desc"), kSpent) << refused.dump();
        EXPECT_EQ(count(c.kept), before);
        // The sum must be exactly what was set. A charge taken before the refusal and not returned
        // would show here.
        EXPECT_EQ(used(c.owner), spent) << "the refused write kept some of the day";

        // With the day's room, it is kept and pays at least the fields it keeps.
        setUsed(c.owner, 0);
        const Json kept = send(c.fields);
        EXPECT_EQ(platform::jsonInt(kept, "result"), 1) << kept.dump();
        EXPECT_EQ(count(c.kept), before + 1);
        long long fields = 0;
        for (const char* name : c.keeps)
            fields += static_cast<long long>(c.fields.at(name).size());
        // The floor of 9 is one more than the 8 bytes left in the step above, which each write had
        // to exceed to be refused. An album named with two characters brings only 6 bytes of its
        // own, so for it the floor is what counts.
        EXPECT_GE(used(c.owner), std::max(fields, 9LL)) << "its fields were not counted";
    }
}

// The user centre's writes, and the codes and passwords of both servers, keep
// text as the terminal's writes do, and pay for it in the same place: the
// writer of each (the session's user, its internet account, the account a write
// without a session names from its address, or else the address) pays the
// day's bytes of every field it keeps.
TEST_F(ServiceHardeningTest, EveryUserCentreCodeAndPasswordWritePaysTheDaysBytesOnceAccepted)
{
    service_->context().quota.setWritesPerSecond(0); // three writes a case, at once
    const std::string net = userCentreToken("13900000011");
    const std::string parent = signIn("parent01");
    ASSERT_FALSE(net.empty());
    ASSERT_FALSE(parent.empty());
    // Read from the table because the account's number is not fixed by the test. It makes up the
    // owner's key and is also sent as userId, where the two must agree.
    const std::string netId
        = std::to_string(count("SELECT id FROM net_accounts WHERE phone = '13900000011'"));
    const std::string netOwner = "net:" + netId, address = "peer:127.0.0.1";
    // The first value of `sql`, as text: it changes when a write is kept.
    auto value = [&](const std::string& sql) {
        auto row = service_->context().store.queryOne(sql);
        return row ? service::text(*row, 0) : std::string();
    };
    // A live code of `account`, issued as a code request issues it.
    auto code = [&](const std::string& account) {
        service::IssuedCode issued;
        EXPECT_EQ(
            service::issueVerificationCode(service_->context(), account, "test", {"127.0.0.1", ""}, issued),
            std::nullopt);
        return issued.code;
    };
    // A write without a session for an account is that account's from the address.
    const std::string resetOwner
        = "net:" + value("SELECT id FROM net_accounts WHERE phone = '13900000013'") + "@127.0.0.1";
    // A new number (or name) at each send, for writes that cannot be made twice.
    int serial = 0;
    // The prefixes have ten digits and the serial adds the eleventh. Two cases use it and each
    // builds its accepted fields twice, so it goes from 1 to 4; past 9 the numbers would have
    // twelve digits.
    auto fresh = [&](const char* prefix) { return prefix + std::to_string(++serial); };
    using Fields = std::function<platform::FormFields()>;
    // Wraps fixed fields as a function, so that they can stand beside the cases that must make a
    // new number or a live code for each send. The fields are copied into the function, as the
    // argument is gone once the table is built.
    auto same = [](platform::FormFields fields) { return Fields([fields] { return fields; }); };
    const std::string md5 = QLNEncrypt::QLNmd5("123456");
    struct Case {
        const char* command;
        ServiceServer server;
        std::string token; // "" for a write without a session
        std::string owner; // who pays it
        Fields fields; // accepted (and refused for the day's bytes alone)
        Fields refused; // refused on its own checks
        std::string kept; // a value the accepted write changes
    };
    // The order matters for parent01: updateQlnPass still sends the password 123456, and setpwd,
    // which changes it to abcdef, stands last. Accepted fields are built and sent twice, so a case
    // that uses up a code or a number must make a new one each time.
    const std::vector<Case> cases = {
        {"updateUserNickName", ServiceServer::UserCentre, net, netOwner,
            same({{"nickName", "小明妈妈"}, {"userId", netId}}),
            same({{"nickName", "小明妈妈"}, {"userId", "0"}}),
            "SELECT nickname FROM net_accounts WHERE id = " + netId},
        {"updateQlnNickname", ServiceServer::UserCentre, net, netOwner,
            same({{"nickName", "明明妈妈"}, {"qlnUserId", "parent01"}}),
            same({{"nickName", "明明妈妈"}, {"qlnUserId", "teacher01"}}),
            "SELECT nickname FROM users WHERE id = 3001"},
        {"appGrant", ServiceServer::UserCentre, net, netOwner,
            same({{"appId", "504"}, {"userId", netId}, {"api_ids", "1,2"}}),
            // The third interface is another application's.
            same({{"appId", "504"}, {"userId", netId}, {"api_ids", "1,3"}}),
            "SELECT COUNT(*) FROM app_grants WHERE app_id = 504"},
        {"addPayOrder", ServiceServer::UserCentre, net, netOwner,
            same({{"phone", "13900000011"}, {"funcode", "FN602"}, {"isOrder", "1"}}),
            same({{"phone", "13900000012"}, {"funcode", "FN602"}, {"isOrder", "1"}}),
            "SELECT COUNT(*) FROM subscriptions WHERE app_id = 602"},
        {"mojinChoujiang", ServiceServer::UserCentre, net, netOwner, same({{"dn", "13900000011"}}),
            same({{"dn", "13900000012"}}), "SELECT COUNT(*) FROM draws"},
        {"bindQlnUserInfo", ServiceServer::UserCentre, net, netOwner,
            same({{"qlnUserId", "parent02"}, {"qlnPassword", "123456"}, {"userId", netId},
                {"nickName", "二宝"}}),
            same({{"qlnUserId", "parent02"}, {"qlnPassword", "654321"}, {"userId", netId},
                {"nickName", "二宝"}}),
            "SELECT COUNT(*) FROM bindings WHERE net_id = " + netId},
        {"updateQlnPass", ServiceServer::UserCentre, parent, "user:3001",
            same({{"passwd", "123456"}, {"userid", "parent01"}}),
            same({{"passwd", "654321"}, {"userid", "parent01"}}),
            "SELECT service_password FROM bindings WHERE user_id = 3001 ORDER BY net_id"},
        {"updatePassword", ServiceServer::UserCentre, net, netOwner,
            same({{"oldPassword", md5}, {"newPassword", QLNEncrypt::QLNmd5("abcdef")}}),
            same({{"oldPassword", QLNEncrypt::QLNmd5("654321")},
                {"newPassword", QLNEncrypt::QLNmd5("abcdef")}}),
            "SELECT login_pass FROM net_accounts WHERE id = " + netId},
        {"sendSMSCode", ServiceServer::UserCentre, "", address,
            [&] {
                return platform::FormFields{{"account", fresh("1390000100")}, {"smsType", "1"}};
            },
            same({{"account", std::string(65, '1')}, {"smsType", "1"}}), "SELECT COUNT(*) FROM sms_codes"},
        {"register", ServiceServer::UserCentre, "", address,
            [&] {
                // Held in a variable because the account and the code must name the same number;
                // two calls of fresh would give two different ones.
                const std::string phone = fresh("1390000200");
                return platform::FormFields{
                    {"account", phone}, {"password", md5}, {"smsCode", code("phone:" + phone)}};
            },
            same({{"account", "13900002999"}, {"password", md5}, {"smsCode", "000000"}}),
            "SELECT COUNT(*) FROM net_accounts"},
        {"resetPassword", ServiceServer::UserCentre, "", resetOwner,
            [&] {
                const std::string account
                    = "net:" + value("SELECT id FROM net_accounts WHERE phone = '13900000013'");
                return platform::FormFields{{"account", "13900000013"},
                    {"password", QLNEncrypt::QLNmd5("abcdef")}, {"smsCode", code(account)}};
            },
            same({{"account", "13900000013"}, {"password", QLNEncrypt::QLNmd5("abcdef")},
                {"smsCode", "000000"}}),
            "SELECT login_pass FROM net_accounts WHERE phone = '13900000013'"},
        {"getdentify", ServiceServer::Terminal, "", "user:3002@127.0.0.1",
            [&] {
                // The send before this one counted a code request for the account, and another
                // within the minute would be told to wait. That refusal would hide the one for the
                // day's bytes, so the account's count is cleared first.
                service_->context().codesByAccount.succeeded("user:3002"); // no minute's wait between
                return platform::FormFields{{"username", "parent02"}};
            },
            same({{"username", "nobody"}}), "SELECT COUNT(*) FROM sms_codes"},
        {"send_pwd", ServiceServer::Terminal, "", "user:2001@127.0.0.1",
            [&] {
                return platform::FormFields{{"username", "teacher01"}, {"usertype", "1"},
                    {"dentify", code("user:2001")}, {"newpassword", *QLNEncrypt::encodeDES("abcdef")}};
            },
            same({{"username", "teacher01"}, {"usertype", "1"}, {"dentify", "000000"},
                {"newpassword", *QLNEncrypt::encodeDES("abcdef")}}),
            "SELECT password FROM users WHERE id = 2001"},
        {"setpwd", ServiceServer::Terminal, parent, "user:3001",
            same({{"original_pwd", *QLNEncrypt::encodeDES("123456")},
                {"new_pwd", *QLNEncrypt::encodeDES("abcdef")}}),
            same({{"original_pwd", *QLNEncrypt::encodeDES("654321")},
                {"new_pwd", *QLNEncrypt::encodeDES("abcdef")}}),
            "SELECT password FROM users WHERE id = 3001"},
    };
    const std::string kSpent = "今日存储空间已用完,请明天再试";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // The reply, and its result (a draw that wins nothing answers 0 too).
        auto send = [&](const Fields& fields) {
            // fields() runs here, at the moment of sending, so a code it issues is live and a
            // number it makes has not been used by an earlier send.
            const Json reply = c.server == ServiceServer::Terminal ? terminal(c.command, fields(), c.token)
                                                                   : userCentre(c.command, fields(), c.token);
            return std::pair{
                reply, platform::jsonInt(reply, c.server == ServiceServer::Terminal ? "result" : "ret")};
        };
        const std::string before = value(c.kept);

        // Refused on its own checks: none of the day is taken.
        setUsed(c.owner, 0);
        const auto [own, ownResult] = send(c.refused);
        // Asks for anything but success and leaves the exact failure value open, because the
        // commands of two servers are judged by the same check.
        EXPECT_NE(ownResult, 1) << own.dump();
        EXPECT_EQ(used(c.owner), 0) << "a refused write took some of the day";

        // No room left for its fields: refused, nothing kept, nothing more taken.
        const long long spent = static_cast<long long>(service::UsageQuota::kDailyBytes) - 8;
        setUsed(c.owner, spent);
        const auto [refused, refusedResult] = send(c.fields);
        // refusalOf is used here because the terminal and the user centre put the text under
        // different keys, while the text itself must be the same for both.
        EXPECT_EQ(refusalOf(refused), kSpent) << refused.dump();
        EXPECT_EQ(value(c.kept), before) << "a write refused for the day's bytes was kept";
        EXPECT_EQ(used(c.owner), spent) << "the refused write kept some of the day";

        // With the day's room, it is kept and pays for what it keeps.
        setUsed(c.owner, 0);
        const auto [kept, keptResult] = send(c.fields);
        // Judged by what was stored and not by the reply's result, because a draw that wins
        // nothing is kept and paid for and still answers 0.
        EXPECT_NE(value(c.kept), before) << "the accepted write kept nothing: " << kept.dump();
        // Nine bytes are more than the 8 that were too few in the step before, so the two checks
        // agree about what each write costs at the least.
        EXPECT_GE(used(c.owner), 9) << "its fields were not counted";
    }
}

// A homework with a picture is sent to a recipient who does not exist. The upload must be refused
// for its recipient, and neither the text nor the 4099 bytes of the picture may stay on the
// teacher's day.
TEST_F(ServiceHardeningTest, ARefusedHomeworkCostsNoneOfTheQuota)
{
    const std::string teacher = signIn("teacher01");
    ASSERT_FALSE(teacher.empty());
    // The fields and the session go into the path, and the body carries the file alone. That is
    // why the request below is put together by hand.
    const auto path = ServiceEnvelope::multipartPath("sendhomework",
        {{"sendid", "2001"}, {"sendmode", "0"}, {"recivid", "999999"}, {"recivclassid", ""},
            {"receivernames", "nobody"}, {"messagecontent", "作业"}, {"recodetime", ""}},
        teacher);
    ASSERT_TRUE(path.has_value());
    const std::string picture = "\xFF\xD8\xFF" + std::string(4096, 'p');
    // Each delimiter in the body is two hyphens and the boundary named in the request's header,
    // and the last has two more behind it. The empty line ends the part's headers; from there up
    // to the next delimiter the bytes are the file.
    const std::string body = "--b0undary\r\nContent-Disposition: form-data; name=\"fileupload\"; "
                             "filename=\"a.jpg\"\r\nContent-Type: image/jpeg\r\n\r\n"
        + picture + "\r\n--b0undary--\r\n";
    const std::string answer = rawExchange(service_->port("terminal"),
        "POST /rariro/terminal/" + *path
            + " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: multipart/form-data; "
              "boundary=b0undary\r\nContent-Length: "
            + std::to_string(body.size()) + "\r\n\r\n" + body);
    EXPECT_EQ(platform::jsonText(replyOf(answer), "desc"), "没有有效的收件人") << bodyOf(answer);
    // Rows with 0 bytes are allowed, so the check holds whether the service never charged the
    // upload or charged it and gave the bytes back.
    EXPECT_EQ(count("SELECT COUNT(*) FROM usage_quota WHERE owner = 'user:2001' AND bytes > 0"), 0);
}

// A list is measured before it is parsed: its bytes, and its values at any
// depth (keys with them), each against its item limit; what looks like values
// inside a string is text.
TEST(ListBoundTest, CountsEveryValueAtAnyDepthAndNoneInsideStrings)
{
    // Allows 2 × 40 = 80 bytes and 2 × 3 = 6 values. Two objects with one key and one value each
    // make exactly 6, the surrounding list not counted, and an empty third object makes 7. In the
    // nested case one object, its key and five arrays also come to 7.
    const service::ListBound twoPairs{2, 40, 3}; // two items of an object, a key and a value
    struct Case {
        std::string text;
        bool within;
    };
    // The third text hides brackets and braces in a string behind an escaped quote: if that quote
    // were taken for the string's end, the braces after it would count as values. The two lists of
    // spaces are 80 and 81 bytes long and so stand on either side of the byte limit.
    const Case cases[] = {
        {R"([{"a":"1"},{"b":2}])", true}, {R"([{"a":"1"},{"b":2},{}])", false},
        {R"([{"a":"[[[[[[[[[[\"{}{}{}"},{"b":-2.5e10}])", true},
        {R"([{"a":[[[[[]]]]]}])", false}, // one item, but more values than two items hold
        {R"([true, false, null, 12345678, 1])", true}, {R"([true, false, null, 12345678, 1, 2, 3])", false},
        {"[" + std::string(78, ' ') + "]", true},
        {"[" + std::string(79, ' ') + "]", false}, // past two items' bytes
        {"", true}, // no list: the parser refuses it
    };
    for (const Case& c : cases)
        EXPECT_EQ(service::listWithin(c.text, twoPairs), c.within) << c.text;
}

} // namespace
