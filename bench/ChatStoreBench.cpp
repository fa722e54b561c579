// The chat store as it grows with use: the recent-chat list, opening one
// conversation and marking it read, at 1,000 / 10,000 / 100,000 stored messages.
// The signed-in user talks with 100 contacts and 10 groups; another account on
// the same phone holds a quarter of the rows. The opened conversation keeps 20
// messages whatever the store holds, and each contact has 3 unread ones. The
// stores log to standard error: run with 2>/dev/null.
// Also what the outbox costs the main loop when a login sends 60 waiting messages.
#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/ChatOutbox.h"
#include "clients/chat/IMClient.h"
#include "core/DatabaseQueue.h"
#include "core/SDBManager.h"
#include "core/SqliteDatabase.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/UserDefaults.h"
#include "support/FakeChatServer.h"
#include "support/MainLoopWait.h"

#include "BenchMain.h"
#include "ChatBenchRow.h"
#include "BenchSizes.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace hs;

namespace {

const std::string kChatBenchUser = "13800000001";
const std::string kChatBenchOpened = "contact-0";
constexpr int kChatBenchContacts = 100;
constexpr int kChatBenchGroups = 10;
constexpr int kChatBenchOpenedLength = 20;
constexpr int kChatBenchUnreadPerContact = 3;

// A fresh store of `total` messages, written in one transaction (at the
// smallest sizes the smallest total, one store for every case).
void fillChatStore(int total)
{
    total = benchBuilt(total, 1000);
    static int filled = -1;
    if (filled == total)
        return;
    filled = total;
    DatabaseQueue::shared().drain();
    SDBManager::defaultDBManager().close();
    platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
    ChatDetailDB store;
    store.createDataBase();
    const int unread = kChatBenchContacts * kChatBenchUnreadPerContact;
    const int rest = total - kChatBenchOpenedLength - unread;
    long long stamp = 1700000000000;
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        db.inTransaction([&] {
            for (int i = 0; i < kChatBenchOpenedLength - kChatBenchUnreadPerContact; ++i)
                store.saveChatDetail(chatBenchRow(++stamp, kChatBenchOpened, "", i % 2), kChatBenchUser);
            for (int i = 0; i < rest; ++i) {
                const std::string contact = "contact-" + std::to_string(1 + i % (kChatBenchContacts - 1));
                const std::string group = "group-" + std::to_string(i % kChatBenchGroups);
                switch (i % 4) {
                case 0:
                case 1:
                    store.saveChatDetail(chatBenchRow(++stamp, contact, "", i % 3), kChatBenchUser);
                    break;
                case 2:
                    store.saveChatDetail(chatBenchRow(++stamp, contact, group, true), kChatBenchUser);
                    break;
                default:
                    store.saveChatDetail(chatBenchRow(++stamp, contact, "", true), "13900000002");
                }
            }
            db.executeUpdate("UPDATE IMChatDetail_2 SET unread = 0");
            for (int c = 0; c < kChatBenchContacts; ++c)
                for (int i = 0; i < kChatBenchUnreadPerContact; ++i)
                    store.saveChatDetail(
                        chatBenchRow(++stamp, "contact-" + std::to_string(c), "", true), kChatBenchUser);
            return true;
        });
    });
}

void chatBenchSizes(benchmark::internal::Benchmark* bench)
{
    // The statements run on the database queue: wall time is what the screen waits.
    bench->Arg(1000)
        ->Arg(10000)
        ->Arg(100000)
        ->Unit(benchmark::kMillisecond)
        ->MinWarmUpTime(benchWarmUp(0.2))
        ->UseRealTime();
}

void BM_ChatRecentList(benchmark::State& state)
{
    fillChatStore(static_cast<int>(state.range(0)));
    ChatDetailDB store;
    size_t rows = 0;
    for (auto _ : state)
        store.fetchRecentFriendChat(
            kChatBenchUser, [&](std::vector<ChatDetailInfo>& list) { rows = list.size(); });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ChatRecentList)->Apply(chatBenchSizes);

void BM_ChatOpenConversation(benchmark::State& state)
{
    fillChatStore(static_cast<int>(state.range(0)));
    ChatDetailDB store;
    size_t rows = 0;
    for (auto _ : state)
        store.fetchChatContentWithLogoname(kChatBenchUser, kChatBenchOpened, 0, "",
            [&](const std::vector<ChatDetailInfo>& list, long long) { rows = list.size(); });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_ChatOpenConversation)->Apply(chatBenchSizes);

// Each round the conversation's last received messages are unread again first (not timed).
void BM_ChatMarkRead(benchmark::State& state)
{
    fillChatStore(static_cast<int>(state.range(0)));
    ChatDetailDB store;
    for (auto _ : state) {
        state.PauseTiming();
        DatabaseQueue::shared().sync([](SqliteDatabase& db) {
            db.executeUpdate(
                "UPDATE IMChatDetail_2 SET unread = 1 WHERE uid IN (SELECT uid FROM IMChatDetail_2 "
                "WHERE user_name = ? AND contact_id = ? ORDER BY uid DESC LIMIT 3)",
                {kChatBenchUser, kChatBenchOpened});
        });
        state.ResumeTiming();
        store.updateUnread(kChatBenchUser, kChatBenchOpened);
        DatabaseQueue::shared().drain();
    }
}
BENCHMARK(BM_ChatMarkRead)->Apply(chatBenchSizes);

// A login finds `range(0)` text messages waiting and sends them: the time the
// main loop is held by `flush()` (the frames go out on the socket's own thread;
// each message is stored, and leaves the outbox, as the server's answer for it
// comes, outside the timing).
void BM_ChatOutboxFlush(benchmark::State& state)
{
    DatabaseQueue::shared().drain();
    SDBManager::defaultDBManager().close();
    platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
    platform::UserDefaults::standard().setString("login_name", kChatBenchUser);
    testsupport::FakeChatServer server;
    IMClient client;
    client.setImtoken(server.token());
    client.LoginIMServer();
    if (!MainLoopWait::until([&] { return client.isLoggedIn(); })) {
        state.SkipWithError("the chat session did not log in");
        return;
    }
    ChatOutbox outbox(client);
    ChatOutboxDB store;
    store.createDataBase();
    const int waiting = static_cast<int>(state.range(0));
    long long stamp = 1700000000000;
    for (auto _ : state) {
        state.PauseTiming();
        for (int i = 0; i < waiting; ++i) {
            ChatOutboxDB::Entry entry;
            entry.user_name = kChatBenchUser;
            entry.info = chatBenchRow(++stamp, kChatBenchOpened, "", false);
            entry.state = ChatOutboxDB::Sending;
            store.add(entry);
        }
        state.ResumeTiming();
        outbox.flush();
        state.PauseTiming();
        if (!MainLoopWait::until([&] { return store.entriesOf(kChatBenchUser).empty(); }))
            state.SkipWithError("messages were left waiting");
        state.ResumeTiming();
    }
    state.counters["messages"] = waiting;
}
BENCHMARK(BM_ChatOutboxFlush)->Arg(60)->Unit(benchmark::kMillisecond)->MinWarmUpTime(benchWarmUp(0.2))->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksOnTheMainLoop(argc, argv);
}
