// Draws the rich text widgets as a screen shows them into the build's
// screenshots folder, to be checked by eye; the checks only make sure each
// picture was written and holds more than the background.
#include "richtext/RowLabel.h"
#include "support/BuildPaths.h"
#include "support/LayoutHolds.h"
#include "support/UiDriver.h"

#include "widgets/ChartCell.h"
#include "widgets/GlintTextView.h"
#include "widgets/InlayLabel.h"
#include "widgets/KeyBordVIew.h"
#include "widgets/MarkupParser.h"
#include "widgets/TimeCell.h"

#include "platform/foundation/DateFormat.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

using namespace hs;
using namespace platform;

namespace {

std::string richShotPath(const std::string& name)
{
    const std::filesystem::path folder = testsupport::screenshotDirectory();
    return (folder / name).string();
}

// Lays out, checks, draws and reads back one picture. A failed ASSERT leaves only this function,
// so the calling test still goes on to its next step.
void richShoot(Window& window, const std::string& name)
{
    // The driver needs shared ownership, which a plain reference lacks; the window hands out its
    // own shared pointer, cast back to its type. The window must therefore be owned by a
    // shared_ptr.
    UiDriver(std::static_pointer_cast<Window>(window.sharedView())).layout();
    EXPECT_TRUE(layoutHolds(window)) << name;
    const std::string path = richShotPath(name);
    ASSERT_TRUE(ViewRenderer::writePNG(window, path, 2)) << path;
    // Read back from disk, so the colours counted below are those of the file and not of something
    // still in memory.
    auto image = Image::fromFile(path);
    ASSERT_NE(image, nullptr);
    std::set<std::uint32_t> colours;
    const auto& rgba = image->rgba();
    // Four bytes a pixel, and every 97th pixel is looked at. As 97 is prime, the samples shift
    // column from row to row unless the width is a multiple of it. The i + 3 bound keeps the last
    // pixel whole.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4 * 97)
        colours.insert(std::uint32_t(rgba[i]) << 16 | std::uint32_t(rgba[i + 1]) << 8 | rgba[i + 2]);
    // A blank screen gives one colour and an empty image none, so both fail here.
    EXPECT_GT(colours.size(), 3u) << name;
}

std::shared_ptr<ViewController> richScreen()
{
    auto screen = std::make_shared<ViewController>();
    screen->view()->setBackgroundColor(Color::white());
    return screen;
}

std::shared_ptr<InlayLabel> richLabel(const std::string& message, double y)
{
    // From x 15, a width of 290 ends at 305, which leaves equal margins on a row 320 wide.
    return rowLabel(message, {15, y}, 290);
}

TEST(RichTextScreenshots, LabelWithEmojiPicturesAndALink)
{
    auto screen = richScreen();
    auto window = UiDriver::showInWindow(screen);
    auto first = richLabel(
        "王老师[微笑]：明天上午九点开家长会，通知见 http://school.cn/notice 请准时参加[色][得意]", 40);
    screen->view()->addSubview(first);
    // Placed from the first label's fitted frame, since its height depends on how the text wraps.
    // The "<" and "<b>" in this message should be drawn as typed.
    auto second = richLabel(
        "李妈妈：收到[撇嘴]，x<y 的作业也会带来 <b>谢谢</b> www.jiaxiao.cn", first->frame().maxY() + 20);
    screen->view()->addSubview(second);
    richShoot(*window, "richtext-01-label.png");
}

TEST(RichTextScreenshots, RichTextView)
{
    auto screen = richScreen();
    auto window = UiDriver::showInWindow(screen);
    auto comment = std::make_shared<GlintTextView>(Rect(15, 40, 242, 80));
    comment->setBackgroundColor(Color(0.96, 0.96, 0.97));
    comment->setFont(Font("HelveticaNeue", 12));
    comment->setTextColor(Color::gray());
    comment->setText(
        "张爸爸：孩子们玩得真开心[微笑][色]，照片在 www.jiaxiao.cn/album?id=12 可以下载[得意]，大家记得看");
    screen->view()->addSubview(comment);
    auto feed = std::make_shared<GlintTextView>(Rect(15, 140, 290, 60));
    feed->setFont(Font::systemFont(14));
    feed->setTextColor(Color::darkGray());
    feed->setLineSpacing(3);
    feed->setText("今天的春游[发呆]很顺利！http://school.cn/trip");
    screen->view()->addSubview(feed);
    richShoot(*window, "richtext-02-textview.png");
}

TEST(RichTextScreenshots, ChatBubblesAndToolbar)
{
    // The zone is a static setting that outlives this test, hence the second call at the end.
    // Fixing it keeps the times in the picture the same on any machine.
    DateFormat::setTimeZone("Asia/Shanghai");
    auto screen = richScreen();
    auto window = UiDriver::showInWindow(screen);
    screen->view()->setBackgroundColor(Color(0.92, 0.93, 0.95));
    // The top of the next row: each message moves it down by a time row, then by its bubble's own
    // height.
    double y = 20;
    const Json messages[] = {
        {{"type", "1"}, {"content", "各位家长好，周五春游请带好水和午餐。"}, {"icon", "avatar_0.png"},
            {"time", "2015-03-02 08:05:00"}},
        {{"type", "2"}, {"content", "收到，谢谢老师！"}, {"icon", "avatar_0.png"},
            {"time", "2015-03-02 08:07:12"}},
        {{"type", "2"}, {"content", "请问集合时间是几点？需要家长陪同吗？孩子有点晕车。"},
            {"icon", "avatar_0.png"}, {"time", "2015-03-02 08:09:40"}},
    };
    std::shared_ptr<ChartCell> focused;
    for (const auto& message : messages) {
        auto time = std::make_shared<TimeCell>();
        time->setFrame(Rect(0, y, 320, TimeCell::kRowHeight));
        time->configCell(message["time"]);
        screen->view()->addSubview(time);
        y += TimeCell::kRowHeight;
        // Works out the height from the message before the cell exists. The same frame then sizes
        // the cell and fills it, so the two cannot disagree.
        ChartCellFrame frame;
        frame.setChartMessage(ChartMessage::fromDict(message));
        auto cell = std::make_shared<ChartCell>();
        cell->setFrame(Rect(0, y, 320, frame.cellHeight()));
        cell->setCellFrame(frame);
        screen->view()->addSubview(cell);
        y += frame.cellHeight();
        // After the loop this is the last bubble, the one the second picture presses.
        focused = cell;
    }
    auto bar = std::make_shared<KeyBordVIew>(Rect(0, window->bounds().height() - 44, 320, 44));
    bar->setBackgroundColor(Color(0.95, 0.95, 0.96));
    screen->view()->addSubview(bar);
    richShoot(*window, "richtext-03-bubbles.png");

    // The last bubble with its copy menu up.
    focused->chartContentViewLongPress(*focused->chartView(), "x");
    richShoot(*window, "richtext-04-bubble-focused.png");
    // The menu is shared by the whole process, so it is hidden here rather than left up for later
    // tests.
    EditMenu::sharedMenu().setMenuVisible(false);
    DateFormat::setTimeZone("");
}

} // namespace
