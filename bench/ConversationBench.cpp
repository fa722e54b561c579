// One long conversation, at 1,000 / 10,000 / 100,000 stored messages: the store's
// read when it opens, opening its screen (the view built, shown and scrolled to
// the newest message), and one message received or sent while it is open. A thousand messages of other conversations share the table.
// The stores and the community look-up log to standard error: run with 2>/dev/null.
#include "chat/MessageDisplayViewController.h"
#include "clients/chat/ChatDetailDB.h"
#include "clients/chat/IMClient.h"
#include "core/DatabaseQueue.h"
#include "core/SDBManager.h"
#include "core/SqliteDatabase.h"
#include "support/FakeChatServer.h"
#include "support/MainLoopWait.h"
#include "support/UiDriver.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include "BenchMain.h"
#include "ChatBenchRow.h"
#include "ChatBenchSession.h"
#include "BenchSizes.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>

using namespace hs;

namespace {

const std::string kTalkLogin = "13800000001";
const std::string kTalkContact = "2001";
constexpr long long kTalkStart = 1700000000; // seconds
constexpr int kTalkOthers = 1000;

// Short and long texts, as a day's talk has them.
ChatDetailInfo talkRow(long long seconds, const std::string& contact, bool received, int n)
{
    return chatBenchRow(seconds * 1000, contact, "", received,
        n % 5 ? "收到，谢谢老师！" : "明天上午九点在学校礼堂召开全体家长会，请各位家长准时参加，带好孩子的成绩单。");
}

// A fresh store whose conversation with kTalkContact holds `length` messages
// (at the smallest sizes the smallest length, one store for every case).
void fillTalk(int length)
{
    length = benchBuilt(length, 1000);
    static int filled = -1;
    if (filled == length)
        return;
    filled = length;
    DatabaseQueue::shared().drain();
    SDBManager::defaultDBManager().close();
    platform::AppPaths::setHome(platform::AppPaths::makeTemporaryHome());
    platform::UserDefaults::standard().setString("login_name", kTalkLogin);
    ChatDetailDB store;
    store.createDataBase();
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        db.inTransaction([&] {
            long long at = kTalkStart;
            int mine = 0;
            int others = 0;
            for (int i = 0; mine < length || others < kTalkOthers; ++i) {
                // Every tenth row belongs to another conversation, until those are written.
                const bool other = others < kTalkOthers && (i % 10 == 9 || mine == length);
                const std::string contact = other ? "3" + std::to_string(i % 50) : kTalkContact;
                store.saveChatDetail(talkRow(at += 40, contact, i % 3 != 0, i), kTalkLogin);
                ++(other ? others : mine);
            }
            db.executeUpdate("UPDATE IMChatDetail_2 SET unread = 0");
            return true;
        });
    });
}

void talkSizes(benchmark::internal::Benchmark* bench)
{
    // The statements run on the database queue's thread: the CPU time is the process's.
    bench->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->MinWarmUpTime(benchWarmUp(0.3))->MeasureProcessCPUTime();
}

// The conversation on screen, as the recent chats open it: the root of a new navigation stack.
struct OpenTalk {
    std::shared_ptr<MessageDisplayViewController> screen = std::make_shared<MessageDisplayViewController>();
    std::shared_ptr<platform::Window> window;

    OpenTalk()
    {
        screen->type = 1;
        screen->contact_id = kTalkContact;
        screen->setTitle("王老师");
        window = UiDriver::showInWindow(std::make_shared<platform::NavigationController>(screen));
        UiDriver(window).finishAnimations();
    }
};

void BM_TalkStoreRead(benchmark::State& state)
{
    fillTalk(static_cast<int>(state.range(0)));
    ChatDetailDB store;
    size_t rows = 0;
    for (auto _ : state)
        store.fetchChatContentWithLogoname(kTalkLogin, kTalkContact, 0, "",
            [&](const std::vector<ChatDetailInfo>& list, long long) { rows = list.size(); });
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_TalkStoreRead)->Apply(talkSizes);

void BM_TalkOpenScreen(benchmark::State& state)
{
    fillTalk(static_cast<int>(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) {
        auto talk = std::make_unique<OpenTalk>();
        rows = talk->screen->messages().size();
        state.PauseTiming();
        talk.reset();
        DatabaseQueue::shared().drain();
        state.ResumeTiming();
    }
    state.counters["rows shown"] = static_cast<double>(rows);
}
BENCHMARK(BM_TalkOpenScreen)->Apply(talkSizes);

// The chat client stores a received message (not timed: the store's insert is
// the same at any length) and announces it; the open conversation shows it and
// marks it read on the database queue.
void BM_TalkReceiveOne(benchmark::State& state)
{
    fillTalk(static_cast<int>(state.range(0)));
    OpenTalk talk;
    ChatDetailDB store;
    long long at = kTalkStart + 40LL * 200000;
    int n = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const ChatDetailInfo info = talkRow(++at, kTalkContact, true, ++n);
        store.saveChatDetail(info, kTalkLogin);
        state.ResumeTiming();
        platform::NotificationCenter::defaultCenter().post(IMClient::kReloadMsgList, info);
        DatabaseQueue::shared().drain();
    }
    state.counters["rows shown"] = static_cast<double>(talk.screen->messages().size());
    // Leave the store as it was for the next size's first case.
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        db.executeUpdate("DELETE FROM IMChatDetail_2 WHERE timestamp > ?", {std::to_string(kTalkStart + 40LL * 200000) + "000"});
    });
}
BENCHMARK(BM_TalkReceiveOne)->Apply(talkSizes);

// The person sends a text while the chat session is logged in: the outbox keeps
// it (a row on its way), the session takes it, the store keeps it (the row sent).
void BM_TalkSendOne(benchmark::State& state)
{
    fillTalk(static_cast<int>(state.range(0)));
    if (!chatBenchSession()) {
        state.SkipWithError("the chat session did not log in");
        return;
    }
    OpenTalk talk;
    for (auto _ : state) {
        talk.screen->chatmessageInputViewSend(*talk.screen->inputView(), "收到，谢谢老师！");
        DatabaseQueue::shared().drain();
    }
    state.counters["rows shown"] = static_cast<double>(talk.screen->messages().size());
    DatabaseQueue::shared().sync([&](SqliteDatabase& db) {
        db.executeUpdate("DELETE FROM IMChatDetail_2 WHERE content = ? AND action = 'send'", {"收到，谢谢老师！"});
    });
}
BENCHMARK(BM_TalkSendOne)->Apply(talkSizes);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksOnTheMainLoop(argc, argv);
}
