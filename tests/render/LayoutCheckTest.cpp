// The layout check over a window: what it finds, with the screen's name, and
// what it leaves alone (content of scrolling views, long texts cut on purpose).
#include "platform/render/LayoutCheck.h"
#include "platform/render/ScenarioRunner.h"
#include "platform/foundation/AppPaths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

using namespace platform;

namespace {

struct CrowdedScreen : ViewController {
    const double height = Screen::mainScreen().bounds().height();
    std::shared_ptr<View> tabBar = std::make_shared<View>(Rect(0, height - 49, 320, 49));
    std::shared_ptr<Button> pencil = std::make_shared<Button>(Rect(290, 20, 44, 30));
    std::shared_ptr<Label> time = std::make_shared<Label>(Rect(10, 60, 30, 20));
    std::shared_ptr<Label> preview = std::make_shared<Label>(Rect(10, 90, 100, 20));
    std::shared_ptr<Button> confirm = std::make_shared<Button>(Rect(10, 120, 40, 30));
    std::shared_ptr<Label> vote = std::make_shared<Label>(Rect(10, height - 40, 60, 20));
    std::shared_ptr<ScrollView> pages = std::make_shared<ScrollView>(Rect(0, 160, 320, 100));
    std::shared_ptr<View> box = std::make_shared<Button>(Rect(270, height - 60, 50, 50));

    void viewDidLoad() override
    {
        pencil->setTitle("写");
        time->setText("07:55:12");
        preview->setText(std::string(60, 'x')); // longer than its whole row: cut on purpose
        confirm->setTitle("确定(3)");
        vote->setText("投票");
        auto offPage = std::make_shared<Label>(Rect(400, 10, 60, 20)); // the next page of a carousel
        offPage->setText("下一页");
        pages->addSubview(offPage);
        pages->setContentSize(Size{640, 100});
        tabBar->setAccessibilityIdentifier("tabBar");
        // A background picture taller than the window is no cut control.
        auto background = std::make_shared<ImageView>(Rect(0, 0, 320, height + 18));
        background->setImage(Image::fromPixels(2, 2, std::vector<std::uint8_t>(16, 200)));
        view()->addSubview(background);
        for (const View::Ptr& v : std::initializer_list<View::Ptr>{pencil, time, preview, confirm, vote, pages})
            view()->addSubview(v);
        view()->addSubview(tabBar);
        view()->addSubview(box);
    }
};

bool anyFinding(const std::vector<std::string>& findings, const std::string& part, const std::string& fault = "")
{
    return std::any_of(findings.begin(), findings.end(), [&](const std::string& f) {
        return f.find(part) != std::string::npos && f.find(fault) != std::string::npos;
    });
}

} // namespace

TEST(LayoutCheck, FindsCutEdgesCoveredTabsAndCutTextsNamingTheScreen)
{
    auto screen = std::make_shared<CrowdedScreen>();
    auto window = UiDriver::showInWindow(screen);
    const auto findings = LayoutCheck::check(*window);
    for (const auto& f : findings)
        EXPECT_EQ(f.rfind("CrowdedScreen: ", 0), 0u) << f;
    EXPECT_TRUE(anyFinding(findings, "\"写\" (290.0,20.0 44.0x30.0): cut by the window's edge"));
    EXPECT_TRUE(anyFinding(findings, "\"07:55:12\" (10.0,60.0 30.0x20.0): text cut"));
    EXPECT_TRUE(anyFinding(findings, "\"确定(3)\" (10.0,120.0 40.0x30.0): title wider than its button"));
    EXPECT_TRUE(anyFinding(findings, "\"投票\"", "under the tab bar"));
    EXPECT_TRUE(anyFinding(findings, "Button (270.0,", "covers the tab bar"));
    EXPECT_FALSE(anyFinding(findings, "xxxx")) << "a text longer than its row is cut on purpose";
    EXPECT_FALSE(anyFinding(findings, "下一页")) << "a scrolling view holds content beyond its edge";
    EXPECT_EQ(findings.size(), 5u);
}

TEST(LayoutCheck, StrictScenariosFailOnAFindingAndReportOnesOnlyLogIt)
{
    auto screen = std::make_shared<CrowdedScreen>();
    auto window = UiDriver::showInWindow(screen);
    const std::string out = (std::filesystem::path(AppPaths::tmp()) / "layout").string();
    ScenarioRunner runner(out);
    const auto reported = runner.run("screenshot crowded.png");
    EXPECT_TRUE(reported.ok) << reported.message;
    EXPECT_EQ(reported.layoutFindings.size(), 5u);
    const auto strict = runner.run("layout strict\nscreenshot crowded.png");
    EXPECT_FALSE(strict.ok);
    EXPECT_NE(strict.message.find("the layout check found 5 fault(s) in crowded.png"), std::string::npos)
        << strict.message;
}
