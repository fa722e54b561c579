// What a long text from someone else costs where it enters a screen, at 10,
// 100 and 1,000 KB (cut to what the row shows, 2,000 characters in a chat bubble): a received chat message's row (height, then the row drawn),
// a recent-chats row's one-line preview, a video row's description, and a
// discussion post's page and height. Each cuts the text to what its screen
// shows before anything in it is looked for, so from 10 KB on the cost should
// stay flat (the fitted exponent is printed). Then the scanners of emoji codes
// and markup on the whole text, which must grow in step with it.
//
// "peak MB" is the process's largest resident size so far (it only grows: read
// it on the 1,000 KB rows).
#include "chat/MessageTableViewCell.h"
#include "chat/QVMessageBubbleView.h"
#include "chat/QVMessageTableViewCell.h"
#include "chat/QVMessageTableViewController.h"
#include "classspace/ClassDiscussionCell.h"
#include "classspace/CommentRows.h"
#include "classspace/CommentCollectionViewCell.h"
#include "clients/community/CommentFDModel.h"
#include "clients/community/FDModel.h"
#include "clients/discussion/TalkInfo.h"
#include "clients/familyschool/SMSMsg.h"
#include "core/TextSplitter.h"
#include "discussion/TalkText.h"
#include "familyschool/FamilySchoolTableViewBaseCell.h"
#include "resources/VideoCell.h"
#include "widgets/ChartCell.h"
#include "widgets/EmojiManager.h"
#include "widgets/GlintTextView.h"
#include "widgets/MarkupParser.h"

#include "platform/foundation/Utf16.h"
#include "platform/ui/ChatKitMessage.h"
#include "platform/ui/TableView.h"

#include "BenchMain.h"
#include "BenchSizes.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <string>
#include <vector>

using namespace hs;
using namespace platform;

namespace {

// `kilobytes` of one unit repeated, and `last` (rounds alternate between two texts):
// at the smallest sizes 10 at most, already past what every row shows.
std::string enteringText(const char* unit, std::size_t kilobytes, const char* last = "")
{
    kilobytes = benchBuilt(kilobytes, std::size_t(10));
    std::string text;
    while (text.size() < kilobytes * 1024)
        text += unit;
    return text + last;
}

void enteringSizes(benchmark::internal::Benchmark* bench)
{
    bench->ArgName("KB");
    for (int kilobytes : {10, 100, 1000})
        bench->Arg(kilobytes);
    bench->Unit(benchmark::kMillisecond)->MinWarmUpTime(benchWarmUp(0.1))->MinTime(benchMinTime(0.3))->Complexity(benchmark::oN);
}

void peakMemory(benchmark::State& state)
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak MB"] = double(usage.ru_maxrss) / 1024;
}

const char* const kChatShapes[] = {"(#", "(#呵呵)", "[", "家", "abc"};

// Rounds alternate between two rows' models: a row's height as the list asks
// for it (`height`), then the row built, configured and laid out at that
// height as the list shows it (`draw`).
template<class Model, class Height, class Draw>
void measuredAndDrawn(benchmark::State& state, const Model (&models)[2], Height height, Draw draw)
{
    int round = 0;
    double measured = 0;
    for (auto _ : state) {
        const Model& model = models[++round % 2];
        measured = height(model);
        draw(model, measured);
    }
    state.counters["height"] = measured;
    state.SetComplexityN(state.range(0));
    peakMemory(state);
}

// A received message's row.
void BM_ReceivedMessageRow(benchmark::State& state, int shape)
{
    ChatKitMessage messages[2];
    for (int i = 0; i < 2; ++i) {
        messages[i].text = enteringText(kChatShapes[shape], std::size_t(state.range(0)), i ? "a" : "b");
        messages[i].bubbleMessageType = ChatKitMessage::Receiving;
    }
    measuredAndDrawn(
        state, messages,
        [](const ChatKitMessage& message) {
            return QVMessageTableViewCell::calculateCellHeightWithMessage(message, true);
        },
        [](const ChatKitMessage& message, double height) {
            auto cell = std::make_shared<QVMessageTableViewCell>(message, true, "QVMessageTableViewCell");
            cell->configureCellWithMessage(message, true);
            cell->setFrame(Rect(0, 0, 320, height));
            cell->layoutIfNeeded();
            benchmark::DoNotOptimize(cell);
        });
}
BENCHMARK_CAPTURE(BM_ReceivedMessageRow, openers, 0)->Apply(enteringSizes);
BENCHMARK_CAPTURE(BM_ReceivedMessageRow, codes, 1)->Apply(enteringSizes);
BENCHMARK_CAPTURE(BM_ReceivedMessageRow, brackets, 2)->Apply(enteringSizes);
BENCHMARK_CAPTURE(BM_ReceivedMessageRow, chinese, 3)->Apply(enteringSizes);
BENCHMARK_CAPTURE(BM_ReceivedMessageRow, latin, 4)->Apply(enteringSizes);

// A received message's row whose text no row showed before: each round's text
// begins with the round's number (the two texts above differ only past what a
// bubble shows, so the layouts of one round serve the next). What a new
// message costs its row, kept layouts or not.
void BM_ReceivedMessageRowFirstSeen(benchmark::State& state, int shape)
{
    const std::string body = enteringText(kChatShapes[shape], 10);
    ChatKitMessage message;
    message.bubbleMessageType = ChatKitMessage::Receiving;
    long round = 0;
    double measured = 0;
    for (auto _ : state) {
        message.text = std::to_string(++round) + body;
        measured = QVMessageTableViewCell::calculateCellHeightWithMessage(message, true);
        auto cell = std::make_shared<QVMessageTableViewCell>(message, true, "QVMessageTableViewCell");
        cell->configureCellWithMessage(message, true);
        cell->setFrame(Rect(0, 0, 320, measured));
        cell->layoutIfNeeded();
        benchmark::DoNotOptimize(cell);
    }
    state.counters["height"] = measured;
    peakMemory(state);
}
void firstSeenRows(benchmark::internal::Benchmark* bench)
{
    bench->Unit(benchmark::kMillisecond)->MinWarmUpTime(benchWarmUp(0.1))->MinTime(benchMinTime(0.3));
}
BENCHMARK_CAPTURE(BM_ReceivedMessageRowFirstSeen, openers, 0)->Apply(firstSeenRows);
BENCHMARK_CAPTURE(BM_ReceivedMessageRowFirstSeen, codes, 1)->Apply(firstSeenRows);
BENCHMARK_CAPTURE(BM_ReceivedMessageRowFirstSeen, brackets, 2)->Apply(firstSeenRows);
BENCHMARK_CAPTURE(BM_ReceivedMessageRowFirstSeen, chinese, 3)->Apply(firstSeenRows);
BENCHMARK_CAPTURE(BM_ReceivedMessageRowFirstSeen, latin, 4)->Apply(firstSeenRows);

// A conversation whose page holds `rows` received messages of 2,000 characters
// opened: the list loaded and scrolled to its bottom, as the chat screen opens
// it. Its rows are measured as they come on screen ("rows measured").
struct MeasuredChat : QVMessageTableViewController {
    int measured = 0;
    double heightForRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        ++measured;
        return QVMessageTableViewController::heightForRowAtIndexPath(table, path);
    }
};

void BM_OpenConversation(benchmark::State& state, int shape)
{
    std::vector<ChatKitMessage> page(std::size_t(state.range(0)));
    for (std::size_t i = 0; i < page.size(); ++i) {
        std::string text;
        while (platform::Utf16::length(text) < 2000)
            text += kChatShapes[shape];
        page[i].text = text + std::to_string(i);
        page[i].bubbleMessageType = ChatKitMessage::Receiving;
        page[i].timestamp = double(i);
    }
    int measured = 0;
    for (auto _ : state) {
        auto chat = std::make_shared<MeasuredChat>();
        chat->view()->setFrame(Rect(0, 0, 320, 480)); // loaded: the list is made
        chat->setMessages(page);
        chat->messageTableView()->reloadData();
        chat->scrollToBottomAnimated(false);
        chat->messageTableView()->layoutIfNeeded();
        measured = chat->measured;
        benchmark::DoNotOptimize(chat);
    }
    state.counters["rows measured"] = measured;
    peakMemory(state);
}
void conversationPages(benchmark::internal::Benchmark* bench)
{
    bench->ArgName("rows")->Arg(30)->Arg(50)->Unit(benchmark::kMillisecond)->MinTime(benchMinTime(0.3));
}
BENCHMARK_CAPTURE(BM_OpenConversation, openers, 0)->Apply(conversationPages);
BENCHMARK_CAPTURE(BM_OpenConversation, brackets, 2)->Apply(conversationPages);
BENCHMARK_CAPTURE(BM_OpenConversation, chinese, 3)->Apply(conversationPages);
BENCHMARK_CAPTURE(BM_OpenConversation, latin, 4)->Apply(conversationPages);

// A class feed row of a text of `kilobytes`: its height as the list asks for
// it, then the row configured and laid out as the list shows it; and a
// comment's item in the comment strip. Both show their text no higher than
// their height limit, so from 10 KB on the cost should not grow.
Json classFeedItem(const std::string& title)
{
    return {{"feed_type", 2}, {"href", ""}, {"source_id", "7"}, {"post_id", "7"}, {"title", title},
        {"attachment", Json::array()}, {"prefix", ""}, {"message", ""},
        {"user",
            {{"type", "1"}, {"id", "2001"}, {"sex", "女"}, {"nickname", "王老师"}, {"school", "阳光实验小学"},
                {"profile_url", ""}}},
        {"update_time", "2026-09-12 10:05:00"}, {"comments", {{"count", 0}, {"comment", Json::array()}}}};
}

const char* const kFeedShapes[] = {"班级动态", "abc ", "[", "(#"};

void BM_ClassFeedRow(benchmark::State& state, int shape)
{
    FDModel items[2];
    for (int i = 0; i < 2; ++i)
        items[i] = FDModel::fromDict(
            classFeedItem(enteringText(kFeedShapes[shape], std::size_t(state.range(0)), i ? "a" : "b")))
                       .value();
    measuredAndDrawn(state, items, &ClassDiscussionCell::rowHeight, [](const FDModel& item, double height) {
        auto cell = std::make_shared<ClassDiscussionCell>();
        cell->configCellWithModel(item, IndexPath::forRow(0, 0));
        cell->setFrame(Rect(0, 0, 320, height));
        cell->layoutIfNeeded();
        cell->contentLabel()->layoutIfNeeded();
        benchmark::DoNotOptimize(cell);
    });
}
BENCHMARK_CAPTURE(BM_ClassFeedRow, chinese, 0)->Apply(enteringSizes);
BENCHMARK_CAPTURE(BM_ClassFeedRow, latin, 1)->Apply(enteringSizes);
BENCHMARK_CAPTURE(BM_ClassFeedRow, brackets, 2)->Apply(enteringSizes);
BENCHMARK_CAPTURE(BM_ClassFeedRow, openers, 3)->Apply(enteringSizes);

void BM_CommentItem(benchmark::State& state, int shape)
{
    CommentFDModel comments[2];
    for (int i = 0; i < 2; ++i)
        comments[i] = CommentFDModel::fromDict(Json{{"comment_id", "1"}, {"time", "2026-09-12 11:00:00"},
            {"text", enteringText(kFeedShapes[shape], std::size_t(state.range(0)), i ? "a" : "b")},
            {"user", {{"id", "2001"}, {"nickname", "王老师"}, {"profile_url", ""}}}})
                          .value();
    measuredAndDrawn(
        state, comments,
        [](const CommentFDModel& comment) { return CommentCollectionViewCell::itemSize(comment).height; },
        [](const CommentFDModel& comment, double height) {
            CommentCollectionViewCell cell(Rect(0, 0, CommentCollectionViewCell::kItemWidth, height));
            cell.configure(comment);
            cell.layoutIfNeeded();
            benchmark::DoNotOptimize(cell);
        });
}
BENCHMARK_CAPTURE(BM_CommentItem, chinese, 0)->Apply(enteringSizes);
BENCHMARK_CAPTURE(BM_CommentItem, latin, 1)->Apply(enteringSizes);

// A comment row of the comment pages: its height, then the row filled and laid out.
void BM_CommentRow(benchmark::State& state, int shape)
{
    const std::string texts[] = {enteringText(kFeedShapes[shape], std::size_t(state.range(0)), "a"),
        enteringText(kFeedShapes[shape], std::size_t(state.range(0)), "b")};
    TableView table(Rect(0, 0, 320, 480));
    measuredAndDrawn(
        state, texts, [](const std::string& text) { return CommentRows::rowHeight(text, "...."); },
        [&table](const std::string& text, double height) {
            auto cell = CommentRows::cell(table, CommentRows::Layout{});
            CommentRows::fill(*cell, {"王老师", "", "09-12 11:00", text}, 320, CommentRows::Layout{});
            cell->setFrame(Rect(0, 0, 320, height));
            cell->layoutIfNeeded();
            benchmark::DoNotOptimize(cell);
        });
}
BENCHMARK_CAPTURE(BM_CommentRow, chinese, 0)->Apply(enteringSizes);
BENCHMARK_CAPTURE(BM_CommentRow, latin, 1)->Apply(enteringSizes);

// An interaction room's bubble row: its height, then the row configured.
void BM_RoomBubbleRow(benchmark::State& state, int shape)
{
    ChartCellFrame frames[2];
    for (int i = 0; i < 2; ++i) {
        ChartMessage message;
        message.messageType = ChartMessage::Other;
        message.content = enteringText(kFeedShapes[shape], std::size_t(state.range(0)), i ? "a" : "b");
        frames[i].setChartMessage(message);
    }
    measuredAndDrawn(
        state, frames,
        [](const ChartCellFrame& frame) {
            ChartCellFrame fresh; // measured anew each round, as a row first shown
            fresh.setChartMessage(frame.chartMessage());
            return fresh.cellHeight();
        },
        [](const ChartCellFrame& frame, double height) {
            auto cell = std::make_shared<ChartCell>();
            cell->setCellFrame(frame);
            cell->setFrame(Rect(0, 0, 320, height));
            cell->layoutIfNeeded();
            benchmark::DoNotOptimize(cell);
        });
}
BENCHMARK_CAPTURE(BM_RoomBubbleRow, chinese, 0)->Apply(enteringSizes);
BENCHMARK_CAPTURE(BM_RoomBubbleRow, latin, 1)->Apply(enteringSizes);

// A family-school box row of a letter: its height as the box first asks it,
// then the row filled.
void BM_BoxLetterRow(benchmark::State& state)
{
    SMSMsg letters[2];
    for (int i = 0; i < 2; ++i) {
        letters[i].sendername = "王老师";
        letters[i].timestamp = "2026-06-01 08:00";
        letters[i].content = enteringText("请家长配合", std::size_t(state.range(0)), i ? "a" : "b");
    }
    measuredAndDrawn(
        state, letters,
        [](const SMSMsg& letter) {
            SMSMsg fresh = letter;
            return FamilySchoolTableViewBaseCell::rowHeight(fresh, &SMSMsg::calculateHeight);
        },
        [](const SMSMsg& letter, double height) {
            auto cell = std::make_shared<FamilySchoolTableViewBaseCell>();
            cell->setValueWith(letter);
            cell->setFrame(Rect(0, 0, 320, height));
            cell->layoutIfNeeded();
            benchmark::DoNotOptimize(cell);
        });
}
BENCHMARK(BM_BoxLetterRow)->Apply(enteringSizes);

// A recent-chats row's preview of a last message of "[".
void BM_RecentChatPreview(benchmark::State& state)
{
    const std::string texts[] = {enteringText("[", std::size_t(state.range(0)), "a"),
        enteringText("[", std::size_t(state.range(0)), "b")};
    MessageTableViewCell cell;
    int round = 0;
    for (auto _ : state)
        cell.setPreviewText(texts[++round % 2]);
    state.SetComplexityN(state.range(0));
    peakMemory(state);
}
BENCHMARK(BM_RecentChatPreview)->Apply(enteringSizes);

// A video row of a description of "[微笑]": its height, then the row set up.
void BM_VideoRow(benchmark::State& state)
{
    VideoInfo videos[2];
    for (int i = 0; i < 2; ++i)
        videos[i].description = enteringText("[微笑]", std::size_t(state.range(0)), i ? "a" : "b");
    int round = 0;
    double height = 0;
    for (auto _ : state) {
        const VideoInfo& video = videos[++round % 2];
        height = VideoCell::cellHeight(*video.description);
        VideoCell cell;
        cell.setupCell(video);
        benchmark::DoNotOptimize(cell);
    }
    state.counters["height"] = height;
    state.SetComplexityN(state.range(0));
    peakMemory(state);
}
BENCHMARK(BM_VideoRow)->Apply(enteringSizes);

// A discussion post of "[微笑]": its page and height as a page of the list fills them.
void BM_DiscussionPost(benchmark::State& state)
{
    const std::string texts[] = {enteringText("[微笑]", std::size_t(state.range(0)), "a"),
        enteringText("[微笑]", std::size_t(state.range(0)), "b")};
    int round = 0;
    std::size_t page = 0;
    for (auto _ : state) {
        TalkInfo post;
        post.m_strMessage = texts[++round % 2];
        TalkText::fillDisplay(post);
        page = post.m_strHtmlMessage.size();
        benchmark::DoNotOptimize(post);
    }
    state.counters["page KB"] = double(page) / 1024;
    state.SetComplexityN(state.range(0));
    peakMemory(state);
}
BENCHMARK(BM_DiscussionPost)->Apply(enteringSizes);

// --- the scanners on the whole text: one pass each

void BM_EmotionCodeSplit(benchmark::State& state, int shape)
{
    const std::string text = enteringText(kChatShapes[shape], std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(TextSplitter::splitAtCodes(text, "(#", ')'));
    state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_EmotionCodeSplit, openers, 0)->Apply(enteringSizes);
BENCHMARK_CAPTURE(BM_EmotionCodeSplit, codes, 1)->Apply(enteringSizes);

void BM_PreviewCuts(benchmark::State& state)
{
    const std::string text = enteringText("[", std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MessageTableViewCell::previewCuts(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_PreviewCuts)->Apply(enteringSizes);

void BM_MarkupFromText(benchmark::State& state, const char* unit)
{
    const std::string text = enteringText(unit, std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkupParser::markupFromText(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK_CAPTURE(BM_MarkupFromText, brackets, "[")->Apply(enteringSizes);
BENCHMARK_CAPTURE(BM_MarkupFromText, codes, "[微笑]")->Apply(enteringSizes);

void BM_MarkupPieces(benchmark::State& state)
{
    const std::string text = enteringText("<", std::size_t(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(MarkupParser::markupPieces(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MarkupPieces)->Apply(enteringSizes);

void BM_ReplaceEmojiText(benchmark::State& state)
{
    const std::string text = enteringText("[微笑][", std::size_t(state.range(0)));
    const EmojiManager& emoji = EmojiManager::sharedInstance();
    for (auto _ : state)
        benchmark::DoNotOptimize(emoji.replaceEmojiText(text));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReplaceEmojiText)->Apply(enteringSizes);

} // namespace

int main(int argc, char** argv)
{
    return runBenchmarksOnTheMainLoop(argc, argv);
}
