// A chat message shows as sent only once the service has stored it. The
// service answers each message it stored with "send-success" naming the phone's
// own id for it, and stores a copy sent again under that id once, also after it
// restarted; the phone keeps a message in its outbox, on its way, until that
// answer, and sends it again at every login. Tried against the service as its
// own program, stopped and killed, and the parent's phone killed, at random
// points of bursts from two phones: every message ends stored once at the
// service and at its recipient and shown sent; none is ever shown sent and
// missing from the service.
#include "ServiceProgramFixture.h"

#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/ChatOutbox.h"
#include "clients/chat/IMClient.h"
#include "core/DatabaseQueue.h"
#include "core/SqliteDatabase.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/net/WebSocket.h"
#include "platform/ui/NotificationBanner.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sys/file.h>

using namespace hs;
using platform::Json;

namespace {

constexpr const char* kAckParentLogin = "parent01";
constexpr const char* kAckParentId = "3001";
constexpr const char* kAckTeacherId = "2001";

// A phone's id for a message, as the outbox draws them: 32 hex digits.
std::string ackKey(int n)
{
    char key[40];
    std::snprintf(key, sizeof key, "%032x", n);
    return key;
}

// A number from the environment, or `fallback` when unset or not a number: the
// check runs the defaults; a soak sets more rounds and its own seed.
unsigned long envNumber(const char* name, unsigned long fallback)
{
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    return *end == '\0' ? value : fallback;
}

// A process's peak resident memory in KiB ("VmHWM"), 0 when it cannot be read.
long peakResidentKiB(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    return 0;
}

Json ackFrame(const std::string& to, const std::string& text, const std::string& key)
{
    Json frame{{"action", "send"}, {"content", text}, {"usertype", ""}, {"msg_type", ""}, {"name", ""},
        {"content_type", "txt"}, {"to", {{"type", "person"}, {"id", to}, {"name", ""}}}};
    if (!key.empty())
        frame["msg_id"] = key;
    return frame;
}

} // namespace

// The hub's answers over the in-process service, stopped and started again on
// its folder: a message is answered once stored, a copy under the same id is
// answered and stored no second time (also after the restart, and from the
// user's other phone), and an older phone's store numbers, which another phone
// may give again, are answered but never taken for a copy.
class ChatAnswerTest : public ServiceFixture { };

TEST_F(ChatAnswerTest, AStoredMessageIsAnsweredAndACopyUnderItsIdIsStoredOnceAlsoAfterARestart)
{
    const std::string key = ackKey(7);
    auto framesOf = [&](const std::string& text) {
        return count("SELECT COUNT(*) FROM chat_frames WHERE frame LIKE '%" + text + "%'");
    };
    auto answered = [](ChatUser& user, const std::string& id, size_t times) {
        return MainLoopWait::until("the answer naming " + id, [&] {
            size_t n = 0;
            for (const auto& frame : user.frames)
                n += platform::jsonText(frame, "type") == "send-success"
                    && platform::jsonText(frame, "msg_id") == id;
            return n == times;
        });
    };
    {
        ChatUser parent(kAckParentId);
        ChatUser teacher(kAckTeacherId);
        ASSERT_TRUE(parent.received("auth-success"));
        ASSERT_TRUE(teacher.received("auth-success"));
        parent.socket->send(ackFrame(kAckTeacherId, "只存一次", key).dump());
        ASSERT_TRUE(answered(parent, key, 1));
        EXPECT_EQ(framesOf("只存一次"), 1) << "answered once stored";
        parent.socket->send(ackFrame(kAckTeacherId, "只存一次", key).dump());
        ASSERT_TRUE(answered(parent, key, 2));
        // Messages reach the teacher in order: the copy would come before this one.
        parent.socket->send(ackFrame(kAckTeacherId, "标记一", "").dump());
        ASSERT_TRUE(teacher.received("message", "标记一"));
        EXPECT_EQ(teacher.count("message", "只存一次"), 1u) << "the copy was stored again";

        // An older phone names its messages by its store's rows: "5" twice is two messages.
        parent.socket->send(ackFrame(kAckTeacherId, "旧手机的", "5").dump());
        parent.socket->send(ackFrame(kAckTeacherId, "旧手机的", "5").dump());
        ASSERT_TRUE(answered(parent, "5", 2));
        EXPECT_TRUE(MainLoopWait::until(
            "both reach the teacher", [&] { return teacher.count("message", "旧手机的") == 2; }));
        // A frame that names nothing is stored and answered by nothing.
        parent.socket->send(ackFrame(kAckTeacherId, "不具名的", "").dump());
        ASSERT_TRUE(teacher.received("message", "不具名的"));
        EXPECT_EQ(parent.count("send-success", ""), 4u);
    }
    stopService();
    startService();
    ChatUser teacher(kAckTeacherId);
    ChatUser otherPhone(kAckParentId);
    ASSERT_TRUE(teacher.received("auth-success"));
    ASSERT_TRUE(otherPhone.received("auth-success"));
    otherPhone.socket->send(ackFrame(kAckTeacherId, "只存一次", key).dump());
    ASSERT_TRUE(answered(otherPhone, key, 1));
    otherPhone.socket->send(ackFrame(kAckTeacherId, "标记二", "").dump());
    ASSERT_TRUE(teacher.received("message", "标记二"));
    EXPECT_EQ(teacher.count("message", "只存一次"), 0u) << "the restarted service stored the copy again";
    // The same id of another user is that user's own message.
    teacher.socket->send(ackFrame(kAckParentId, "老师的同号消息", key).dump());
    ASSERT_TRUE(answered(teacher, key, 1));
    EXPECT_EQ(framesOf("老师的同号消息"), 1);
}

// Two phones send bursts while the service is stopped or killed, and the
// parent's phone killed, at points a seeded random draws: the parent's phone is
// the program's own chat client and outbox on a home that outlives its kills;
// the teacher's is a socket that keeps what it sent until answered and sends it
// again on its next connection, as a phone of this protocol does.
class ChatAcknowledgementTest : public ServiceProgramFixture {
protected:
    void SetUp() override
    {
        ServiceProgramFixture::SetUp();
        IMClient::setCommunityLookup({});
        platform::UserDefaults::standard().setString("login_name", kAckParentLogin);
        folder_ = platform::AppPaths::makeTemporaryHome() + "/chat-answers";
        serviceUp();
        signInAs(kAckParentLogin);
        ChatDetailDB().createDataBase();
        ChatOutboxDB().createDataBase();
    }
    void TearDown() override
    {
        killPhone();
        teacher_.reset();
        service_program_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
        platform::NotificationBanner::dismissAll();
        IMClient::setCommunityLookup({});
        ServiceProgramFixture::TearDown();
    }

    // --- the service, on one folder through its stops and kills
    void serviceUp()
    {
        // A start right after a kill has found the folder's lock still held
        // now and then (it says "another service is running" and ends, and
        // the lock is free when looked at after): it is started again, a few
        // times at most.
        service_program_.reset();
        for (int starts = 0; starts < 3 && !(service_program_ && service_program_->running()); ++starts)
            service_program_ = std::make_unique<ServiceProgram>(
                folder_, std::vector<std::string>{"--writes-per-second", "0"});
        ASSERT_TRUE(service_program_->running());
    }
    void serviceDown(bool kill)
    {
        noteServiceMemory();
        if (kill)
            ::kill(service_program_->pid(), SIGKILL);
        service_program_.reset(); // a stop: TERM, and waits for its end
        // The folder is free once the program's lock is: its end may be told
        // before its files are let go.
        const int lock = ::open((folder_ + "/service.lock").c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(lock, 0);
        EXPECT_TRUE(MainLoopWait::until("the stopped service's lock let go", [&] {
            if (::flock(lock, LOCK_EX | LOCK_NB) != 0)
                return false;
            ::flock(lock, LOCK_UN);
            return true;
        }));
        ::close(lock);
    }
    void noteServiceMemory()
    {
        if (service_program_ && service_program_->running())
            servicePeakKiB_ = std::max(servicePeakKiB_, peakResidentKiB(service_program_->pid()));
    }
    // The texts the service has stored, read from its folder (it may be down).
    std::multiset<std::string> serviceTexts() const
    {
        std::multiset<std::string> texts;
        SqliteDatabase store(folder_ + "/service.sqlite");
        EXPECT_TRUE(store.open());
        for (const auto& row : store.executeQuery("SELECT frame FROM chat_frames")) {
            const auto* frame = std::get_if<std::string>(&row.at(0));
            const Json message = frame ? Json::parse(*frame, nullptr, false) : Json();
            const std::string text = platform::jsonText(message, "content");
            if (text.rfind("ack-", 0) == 0)
                texts.insert(text);
        }
        return texts;
    }

    // --- the parent's phone: the program's client and outbox on the case's home
    struct Phone {
        IMClient client;
        ChatOutbox outbox{client};
    };
    void startPhone()
    {
        phone_ = std::make_unique<Phone>();
        phone_->client.startSession(kAckParentId);
    }
    void killPhone() { phone_.reset(); }
    // What the parent's phone shows sent to the teacher, and what it received from the teacher.
    static std::multiset<std::string> phoneTexts(const std::string& action)
    {
        std::multiset<std::string> texts;
        for (const auto& row : ChatDetailDB().findWithName(kAckTeacherId, kAckParentLogin))
            if (row.action == action)
                texts.insert(row.content);
        return texts;
    }
    // A text the parent types to the teacher.
    static ChatDetailInfo toTeacher(const std::string& text)
    {
        ChatDetailInfo info;
        info.contact_id = kAckTeacherId;
        info.contact_name = info.session_name = "王老师";
        info.timestamp = "1700000000000";
        info.content = text;
        info.content_type = "txt";
        info.usertype = "1";
        info.type = "message";
        return info;
    }
    static size_t phoneWaiting() { return ChatOutboxDB().entriesOf(kAckParentLogin).size(); }

    // --- the teacher's phone
    void startTeacher()
    {
        if (teacherToken_.empty())
            teacherToken_ = chatSignIn(kAckTeacherId, signIn(demoLoginOf(kAckTeacherId)));
        resent_ = false;
        teacherRead_ = 0;
        teacher_ = std::make_unique<ChatUser>(kAckTeacherId, teacherToken_);
    }
    // Hears the teacher's socket: answers take their messages off its list; a
    // login sends everything on it again.
    void pumpTeacher()
    {
        if (!teacher_)
            return;
        for (; teacherRead_ < teacher_->frames.size(); ++teacherRead_) {
            const Json& frame = teacher_->frames[teacherRead_];
            const std::string type = platform::jsonText(frame, "type");
            if (type == "send-success")
                teacherUnanswered_.erase(platform::jsonText(frame, "msg_id"));
            else if (type == "message")
                teacherGot_[platform::jsonText(frame, "content")].insert(platform::jsonText(frame, "msg_id"));
            else if (type == "auth-success" && !resent_) {
                resent_ = true;
                for (const auto& [key, text] : teacherUnanswered_)
                    teacher_->socket->send(ackFrame(kAckParentId, text, key).dump());
            }
        }
    }
    void teacherSends(const std::string& text)
    {
        const std::string key = ackKey(++teacherKeys_);
        teacherUnanswered_[key] = text;
        teacherTyped_.insert(text);
        if (teacher_ && resent_ && !teacher_->closed)
            teacher_->socket->send(ackFrame(kAckParentId, text, key).dump());
    }
    std::set<std::string> teacherShownSent() const
    {
        std::set<std::string> sent = teacherTyped_;
        for (const auto& [key, text] : teacherUnanswered_)
            sent.erase(text);
        return sent;
    }
    void dropTeacher()
    {
        pumpTeacher();
        teacher_.reset();
        teacherRead_ = 0;
    }

    // No message shown sent is lost: the service keeps it, or (its rows read
    // by every device, and gone) its recipient has it.
    void noneShownSentIsLost(const std::string& when)
    {
        DatabaseQueue::shared().drain();
        pumpTeacher();
        const auto stored = serviceTexts();
        const auto parentGot = phoneTexts("receive");
        for (const auto& text : phoneTexts("send")) {
            const bool kept = stored.count(text) == 1 || teacherGot_.count(text);
            lostShownSent_ += !kept;
            EXPECT_TRUE(kept) << when << ": the parent's phone shows \"" << text << "\" sent";
        }
        for (const auto& text : teacherShownSent()) {
            const bool kept = stored.count(text) == 1 || parentGot.count(text);
            lostShownSent_ += !kept;
            EXPECT_TRUE(kept) << when << ": the teacher's phone was told \"" << text << "\" stored";
        }
    }

    std::string folder_;
    std::unique_ptr<ServiceProgram> service_program_;
    std::unique_ptr<Phone> phone_;
    std::unique_ptr<ChatUser> teacher_;
    std::string teacherToken_;
    size_t teacherRead_ = 0;
    bool resent_ = false;
    int teacherKeys_ = 0;
    std::map<std::string, std::string> teacherUnanswered_; // by key
    std::set<std::string> teacherTyped_;
    // What reached the teacher: each text with the service's numbers of it (a
    // text stored twice would come under two).
    std::map<std::string, std::set<std::string>> teacherGot_;
    long servicePeakKiB_ = 0;
    size_t lostShownSent_ = 0; // texts found shown sent and stored nowhere, over every look
    size_t peakWaiting_ = 0; // the parent's outbox at its fullest when an event came
};

TEST_F(ChatAcknowledgementTest, StopsAndKillsAtRandomPointsOfBurstsLeaveNothingShownSentAndLost)
{
    const unsigned kSeed = static_cast<unsigned>(envNumber("HS_CHAT_ACK_SEED", 20261218));
    const int kRounds = static_cast<int>(envNumber("HS_CHAT_ACK_ROUNDS", 9));
    constexpr int kBurst = 8;
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    std::mt19937 draw(kSeed);
    std::vector<std::string> parentTexts, teacherTexts;
    startPhone();
    startTeacher();
    for (int round = 0; round < kRounds; ++round) {
        const std::string at = "round " + std::to_string(round);
        ASSERT_TRUE(MainLoopWait::until(
            at + ": both phones logged in",
            [&] {
                pumpTeacher();
                return phone_->client.isLoggedIn() && resent_;
            },
            [&] {
                return std::string("the parent's phone ") + (phone_->client.isLoggedIn() ? "in" : "out")
                    + ", the teacher's "
                    + (resent_                             ? "in"
                            : teacher_ && teacher_->closed ? "closed"
                                                           : "out")
                    + (teacher_ ? " read " + std::to_string(teacherRead_) + " of "
                                + std::to_string(teacher_->frames.size())
                                : "");
            }));
        // The event comes after `typed` messages of each phone's burst, once
        // `answered` of the parent's were answered (0: right after Return).
        const int typed = std::uniform_int_distribution<int>(1, kBurst)(draw);
        const int answered = std::uniform_int_distribution<int>(0, typed)(draw);
        const int event = round % 3; // 0: the service stops, 1: it is killed, 2: the parent's phone is killed
        // Counted among this round's own messages: what waits from earlier
        // rounds goes out first at a login and is answered first, and counting
        // all that waits let the event come before any of this burst was
        // answered, so a backlog grew round by round and the drawn points
        // never came.
        const std::string burst = "ack-家长" + std::to_string(round) + "-";
        const auto burstWaiting = [&] {
            size_t n = 0;
            for (const auto& entry : ChatOutboxDB().entriesOf(kAckParentLogin))
                n += entry.info.content.rfind(burst, 0) == 0;
            return n;
        };
        for (int i = 0; i < kBurst; ++i) {
            if (i == typed) {
                if (answered > 0) {
                    ASSERT_TRUE(MainLoopWait::until(at + ": answers",
                        [&] { return burstWaiting() <= static_cast<size_t>(typed - answered); }));
                }
                peakWaiting_ = std::max(peakWaiting_, phoneWaiting());
                if (event == 2) {
                    killPhone();
                } else {
                    dropTeacher();
                    serviceDown(event == 1);
                }
                noneShownSentIsLost(at);
            }
            parentTexts.push_back("ack-家长" + std::to_string(round) + "-" + std::to_string(i));
            teacherTexts.push_back("ack-老师" + std::to_string(round) + "-" + std::to_string(i));
            if (phone_) {
                ASSERT_TRUE(phone_->outbox.sendText(toTeacher(parentTexts.back())));
            }
            teacherSends(teacherTexts.back());
        }
        // What was down starts again; the phones log in and send what waits.
        if (event == 2) {
            // Typed while the phone was dead: typed after its restart instead.
            startPhone();
        } else {
            serviceUp();
            startTeacher();
            phone_->client.LoginIMServer(); // its network is back: no wait for the back-off
        }
        // A phone killed with typed messages unsent: they are typed again after the restart.
        if (event == 2) {
            for (int i = typed; i < kBurst; ++i) {
                ASSERT_TRUE(phone_->outbox.sendText(
                    toTeacher("ack-家长" + std::to_string(round) + "-" + std::to_string(i))));
            }
        }
    }
    // Everything settles: both outboxes empty, every message where it goes.
    // (A settle that fails still counts what it found below.)
    EXPECT_TRUE(MainLoopWait::until(
        "every message answered",
        [&] {
            pumpTeacher();
            return phoneWaiting() == 0 && teacherUnanswered_.empty();
        },
        [&] {
            return std::to_string(phoneWaiting()) + " of the parent's and "
                + std::to_string(teacherUnanswered_.size()) + " of the teacher's unanswered";
        }));
    EXPECT_TRUE(MainLoopWait::until("every message received", [&] {
        pumpTeacher();
        const auto got = phoneTexts("receive");
        return std::all_of(parentTexts.begin(), parentTexts.end(),
                   [&](const auto& t) { return teacherGot_.count(t) != 0; })
            && std::all_of(
                teacherTexts.begin(), teacherTexts.end(), [&](const auto& t) { return got.count(t); });
    }));
    noteServiceMemory();
    noneShownSentIsLost("at the end");
    const auto stored = serviceTexts();
    const auto shownSent = phoneTexts("send");
    const auto parentGot = phoneTexts("receive");
    const auto teacherSent = teacherShownSent();
    size_t repeats = 0, storedAtTeacher = 0, storedAtParent = 0, parentShownSent = 0;
    for (const auto& text : parentTexts) {
        EXPECT_LE(stored.count(text), 1u) << text << " at the service";
        EXPECT_EQ(shownSent.count(text), 1u) << text << " shown sent on the parent's phone";
        EXPECT_EQ(teacherGot_[text].size(), 1u) << text << " at the teacher, stored once";
        repeats += (stored.count(text) > 1) + (shownSent.count(text) > 1) + (teacherGot_[text].size() > 1);
        storedAtTeacher += !teacherGot_[text].empty();
        parentShownSent += shownSent.count(text) != 0;
    }
    for (const auto& text : teacherTexts) {
        EXPECT_LE(stored.count(text), 1u) << text << " at the service";
        EXPECT_EQ(parentGot.count(text), 1u) << text << " on the parent's phone, stored once";
        repeats += (stored.count(text) > 1) + (parentGot.count(text) > 1);
        storedAtParent += parentGot.count(text) != 0;
    }
    size_t parentFailed = 0;
    for (const auto& entry : ChatOutboxDB().entriesOf(kAckParentLogin))
        parentFailed += entry.state == ChatOutboxDB::Failed;
    // One line a run, for a soak's totals.
    std::printf(
        "chat-ack seed %u rounds %d: sent parent %zu teacher %zu; stored at teacher %zu at parent %zu; "
        "shown sent parent %zu teacher %zu; shown sending parent %zu teacher %zu, failed parent %zu; "
        "lost-but-shown-sent %zu; repeats %zu; outbox at an event at most %zu; service peak rss %ld KiB\n",
        kSeed, kRounds, parentTexts.size(), teacherTexts.size(), storedAtTeacher, storedAtParent,
        parentShownSent, teacherSent.size(), phoneWaiting() - parentFailed, teacherUnanswered_.size(),
        parentFailed, lostShownSent_, repeats, peakWaiting_, servicePeakKiB_);
    std::fflush(stdout);
}
