// The layout check over a window: what it finds, with the screen's name, and
// what it leaves alone (content of scrolling views, long texts cut on purpose).
#include "platform/render/LayoutCheck.h"
#include "platform/foundation/AppPaths.h"
#include "platform/render/ScenarioRunner.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextLinesView.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Toast.h"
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
    // A view that cuts its parts at its own edge, inside the window (a wheel's rows).
    std::shared_ptr<View> wheel = std::make_shared<View>(Rect(240, 300, 80, 40));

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
        auto outerRow = std::make_shared<Label>(Rect(40, 10, 60, 20));
        outerRow->setText("全部");
        wheel->setClipsToBounds(true);
        wheel->addSubview(outerRow);
        // A background picture taller than the window is no cut control.
        auto background = std::make_shared<ImageView>(Rect(0, 0, 320, height + 18));
        background->setImage(Image::fromPixels(2, 2, std::vector<std::uint8_t>(16, 200)));
        view()->addSubview(background);
        for (const View::Ptr& v : std::initializer_list<View::Ptr>{pencil, time, preview, confirm, vote, pages, wheel})
            view()->addSubview(v);
        view()->addSubview(tabBar);
        view()->addSubview(box);
    }
};

// Two fields on a page that does not scroll: one above the keyboard, one under it.
struct TypingScreen : ViewController {
    std::shared_ptr<TextField> high = std::make_shared<TextField>(Rect(10, 100, 200, 30));
    std::shared_ptr<TextField> low = std::make_shared<TextField>(Rect(10, 480, 200, 30));
    void viewDidLoad() override
    {
        view()->addSubview(high);
        view()->addSubview(low);
    }
};

// One button, dressed by the case, on a plain page.
struct ButtonScreen : ViewController {
    std::shared_ptr<Button> button = std::make_shared<Button>();
    void viewDidLoad() override { view()->addSubview(button); }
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
    EXPECT_FALSE(anyFinding(findings, "全部")) << "what its parent cuts off never reaches the edge";
    EXPECT_EQ(findings.size(), 5u);
}

TEST(LayoutCheck, APageSlidAsideForADrawerIsNoCutControl)
{
    auto screen = std::make_shared<ButtonScreen>();
    auto window = UiDriver::showInWindow(screen);
    screen->button->setFrame(Rect(15, 20, 110, 34));
    screen->button->setTitle("选择分类");
    auto page = std::make_shared<View>(Rect(260, 0, 320, 504));
    page->addSubview(screen->button);
    screen->view()->addSubview(page);
    EXPECT_TRUE(LayoutCheck::check(*window).empty());
    // Alone, the same button there is cut.
    screen->view()->addSubview(screen->button);
    screen->button->setFrame(Rect(275, 20, 110, 34));
    EXPECT_TRUE(anyFinding(LayoutCheck::check(*window), "\"选择分类\"", "cut by the window's edge"));
}

// A page that lays parts out past the window on purpose declares how far, per
// edge: within that nothing is cut; past it, or on another edge, still is.
TEST(LayoutCheck, APagesDeclaredAllowancePastTheWindowCoversThatMuchOnly)
{
    auto screen = std::make_shared<ButtonScreen>();
    auto window = UiDriver::showInWindow(screen);
    screen->button->setTitle("照片");
    screen->button->setFrame(Rect(10, 20, 100, 80));
    const auto cut = [&] { return anyFinding(LayoutCheck::check(*window), "\"照片\"", "cut by the window's edge"); };
    const struct {
        const char* name;
        double rise;
        EdgeInsets allowance;
        bool cut;
    } cases[] = {
        {"in the window", 0, {}, false},
        {"risen with nothing declared", 60, {}, true},
        {"risen within the rise declared", 60, {216, 0, 0, 0}, false},
        {"risen past what is declared", 60, {10, 0, 0, 0}, true},
        {"declared at another edge", 60, {0, 0, 216, 0}, true},
    };
    for (const auto& c : cases) {
        screen->view()->setTransform(AffineTransform::translation(0, -c.rise));
        screen->view()->setPastWindowAllowance(c.allowance);
        EXPECT_EQ(cut(), c.cut) << c.name;
    }
    // A part's own allowance is its own: the page's sibling is not covered by it.
    screen->view()->setPastWindowAllowance({});
    screen->button->setPastWindowAllowance({216, 0, 0, 0});
    EXPECT_FALSE(cut());
    auto other = std::make_shared<Button>(Rect(150, 20, 100, 80));
    other->setTitle("说明");
    screen->view()->addSubview(other);
    EXPECT_TRUE(anyFinding(LayoutCheck::check(*window), "\"说明\"", "cut by the window's edge"));
}

TEST(LayoutCheck, StrictScenariosFailOnAFindingReportOnesOnACutEdgeOnly)
{
    auto screen = std::make_shared<CrowdedScreen>();
    auto window = UiDriver::showInWindow(screen);
    const std::string out = (std::filesystem::path(AppPaths::tmp()) / "layout").string();
    ScenarioRunner runner(out);
    // A cut edge fails any walk, as a test's shot does.
    const auto cut = runner.run("screenshot crowded.png");
    EXPECT_FALSE(cut.ok);
    EXPECT_NE(
        cut.message.find(
            "crowded.png: CrowdedScreen: Button \"写\" (290.0,20.0 44.0x30.0): cut by the window's edge"),
        std::string::npos)
        << cut.message;
    EXPECT_EQ(cut.layoutFindings.size(), 5u);
    // The other findings a walk that only reports logs.
    screen->pencil->setFrame(Rect(270, 20, 44, 30));
    const auto reported = runner.run("screenshot crowded.png");
    EXPECT_TRUE(reported.ok) << reported.message;
    EXPECT_EQ(reported.layoutFindings.size(), 4u);
    const auto strict = runner.run("layout strict\nscreenshot crowded.png");
    EXPECT_FALSE(strict.ok);
    EXPECT_NE(strict.message.find("the layout check found 4 fault(s) in crowded.png"), std::string::npos)
        << strict.message;
}

TEST(LayoutCheck, FindsTheFieldBeingTypedUnderTheKeyboard)
{
    auto screen = std::make_shared<TypingScreen>();
    auto window = UiDriver::showInWindow(screen);
    ScenarioRunner runner((std::filesystem::path(AppPaths::tmp()) / "layout").string());
    ASSERT_TRUE(screen->high->becomeFirstResponder());
    EXPECT_TRUE(LayoutCheck::check(*window).empty());
    ASSERT_TRUE(screen->low->becomeFirstResponder());
    const auto findings = LayoutCheck::check(*window);
    EXPECT_EQ(findings,
        (std::vector<std::string>{
            "TypingScreen: TextField (10.0,480.0 200.0x30.0): being typed, under the keyboard"}));
    const auto walk = runner.run("screenshot typed.png");
    EXPECT_FALSE(walk.ok);
    EXPECT_NE(walk.message.find("being typed, under the keyboard"), std::string::npos) << walk.message;
    // A walk's own check of a view in sight: whole in the window, above the keys.
    screen->high->setAccessibilityIdentifier("high");
    screen->low->setAccessibilityIdentifier("low");
    const auto high = runner.run("inview #high");
    EXPECT_TRUE(high.ok) << high.message;
    const auto low = runner.run("inview #low");
    EXPECT_FALSE(low.ok);
    EXPECT_NE(low.message.find("\"#low\" is not whole in view above the keyboard"), std::string::npos)
        << low.message;
}

namespace {

// A text box taller than the room above the keys, with a bar in front of its
// foot that rises onto the keys.
struct TallBoxScreen : ViewController {
    std::shared_ptr<TextView> box = std::make_shared<TextView>(Rect(5, 30, 310, 424));
    std::shared_ptr<View> bar = std::make_shared<View>(Rect(0, 528, 320, 40));
    void viewDidLoad() override
    {
        box->setFont(Font("HelveticaNeue", 16));
        bar->setBackgroundColor(Color::gray());
        view()->addSubview(box);
        view()->addSubview(bar);
    }
};

} // namespace

TEST(LayoutCheck, JudgesATallBoxByTheLineBeingTyped)
{
    auto screen = std::make_shared<TallBoxScreen>();
    auto window = UiDriver::showInWindow(screen);
    Keyboard& keyboard = Keyboard::sharedKeyboard();
    TextView& box = *screen->box;
    ASSERT_TRUE(box.becomeFirstResponder());
    const double keysTop = window->convertRectFromView(keyboard.frame(), nullptr).y();
    ASSERT_GT(box.frame().maxY(), keysTop);
    // Its first line shows above the keys: the box running under them is no fault.
    EXPECT_TRUE(LayoutCheck::check(*window).empty());
    const auto faultOf = [&] {
        const auto findings = LayoutCheck::check(*window);
        EXPECT_EQ(findings.size(), 1u);
        return findings.empty() ? std::string() : findings.front();
    };
    const auto endsWith = [](const std::string& text, const std::string& end) {
        return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
    };
    // A bar riding on the keys over the caret's line.
    screen->bar->setFrame(Rect(0, keysTop - 40, 320, 40));
    std::string text = "1";
    for (int i = 2; i <= 40; ++i)
        text += "\n" + std::to_string(i);
    box.setText(text); // in code: the caret goes to the end, the text does not scroll
    box.setContentOffset(Point{0, box.contentSize().height + box.coveredFoot() - box.bounds().height()});
    const double lineTop = box.convertRectToView(box.caretRect(), nullptr).y();
    ASSERT_LT(lineTop, keysTop);
    ASSERT_GT(lineTop, keysTop - 40) << "the caret's line under the bar";
    EXPECT_TRUE(endsWith(faultOf(), "the line lies under View, being typed, under the keyboard"))
        << faultOf();
    // Under the keys themselves, and scrolled out of the box.
    screen->bar->setHidden(true);
    box.setContentOffset(Point{0, box.contentOffset().y - 60});
    EXPECT_TRUE(endsWith(faultOf(), "the line lies below the keys' top, being typed, under the keyboard"))
        << faultOf();
    box.setContentOffset(Point{0, 0});
    EXPECT_TRUE(endsWith(faultOf(), "the line scrolled out of its box, being typed, under the keyboard"))
        << faultOf();
    EXPECT_TRUE(LayoutCheck::alwaysFails(faultOf()));
    // Scrolled to show it just above the keys: no fault.
    box.scrollCaretIntoView();
    EXPECT_TRUE(LayoutCheck::check(*window).empty());
    keyboard.reset();
}

TEST(LayoutCheck, FindsTitlesTouchingTheSidesOfTheirButtonsShape)
{
    const std::string title = "确定发送";
    const double needed = TextMeasure::measure(title, Font::systemFont(15)).width;
    enum Shape { None, Fill, Border, Picture };
    struct Case {
        const char* what;
        Shape shape;
        double spare; // points beside the title on each side
        double height;
        double cornerRadius;
        const char* expected; // the fault found, or nothing
    };
    const Case cases[] = {
        {"a filled button with room", Fill, 12, 36, 0, nullptr},
        {"a filled button with a tight title", Fill, 1.5, 36, 0,
            "title touches its edge (2 of 4 points to spare)"},
        {"a bordered button with a tight title", Border, 2, 36, 0, "title touches its edge"},
        {"a button on a picture with a tight title", Picture, 0, 36, 0, "title touches its edge (0 of 4"},
        {"a plain text button with a tight title", None, 0, 36, 0, nullptr},
        {"a filled button with four points beside", Fill, 4, 24, 0, nullptr},
        {"a bordered button with four points beside, three inside its border", Border, 4, 24, 0,
            "title touches its edge (3 of 4"},
        {"a bordered button with room inside its border", Border, 5, 24, 0, nullptr},
        {"a pill whose round sides come in on the title", Border, 5, 24, 12, "title touches its edge"},
        {"a filled button cutting its title", Fill, -8, 36, 0, "title wider than its button"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto screen = std::make_shared<ButtonScreen>();
        Button& button = *screen->button;
        button.setFrame(Rect(20, 100, needed + 2 * c.spare, c.height));
        button.setTitle(title);
        button.layer().cornerRadius = c.cornerRadius;
        if (c.shape == Fill)
            button.setBackgroundColor(Color::rgb255(40, 150, 240));
        if (c.shape == Border)
            button.layer().borderWidth = 1;
        if (c.shape == Picture)
            button.setBackgroundImage(Image::fromPixels(2, 2, std::vector<std::uint8_t>(16, 200)));
        auto window = UiDriver::showInWindow(screen);
        const auto findings = LayoutCheck::check(*window);
        std::string seen;
        for (const auto& f : findings)
            seen += f + "\n";
        if (!c.expected) {
            EXPECT_TRUE(findings.empty()) << "expected no finding, saw:\n" << seen;
            continue;
        }
        EXPECT_EQ(findings.size(), 1u) << "expected one finding \"" << c.expected << "\", saw:\n" << seen;
        EXPECT_TRUE(anyFinding(findings, "ButtonScreen: Button \"确定发送\"", c.expected)) << seen;
    }
}

// Texts cut where the whole of them was meant, and wraps that part a mark
// from its text or leave a character alone, in labels and in lines a view placed.
TEST(LayoutCheck, FindsCutTextsAndMarksPartedFromTheirText)
{
    struct TextScreen : ViewController {
        std::shared_ptr<Label> cut = std::make_shared<Label>(Rect(10, 20, 100, 20));
        std::shared_ptr<Label> preview = std::make_shared<Label>(Rect(10, 360, 100, 20));
        std::shared_ptr<Label> whole = std::make_shared<Label>(Rect(10, 50, 300, 80));
        std::shared_ptr<TextLinesView> quote = std::make_shared<TextLinesView>(Rect(10, 140, 300, 60));
        std::shared_ptr<TextLinesView> alone = std::make_shared<TextLinesView>(Rect(10, 210, 300, 60));
        std::shared_ptr<TextLinesView> stops = std::make_shared<TextLinesView>(Rect(10, 280, 300, 60));
        // One line that adjusts its font to its width: whole when shrunk within
        // its minimum scale, cut when even that is too wide.
        std::shared_ptr<Label> shrunk = std::make_shared<Label>(Rect(10, 400, 200, 18));
        std::shared_ptr<Label> tooWide = std::make_shared<Label>(Rect(10, 420, 150, 18));
        void viewDidLoad() override
        {
            for (auto* label : {shrunk.get(), tooWide.get()}) {
                label->setFont(Font::systemFont(12));
                label->setAdjustsFontSizeToFitWidth(true);
                label->setMinimumScaleFactor(0.75);
                label->setText("2026-12-15 05:52:40-2026-12-15 05:52:40");
            }
            cut->setNumberOfLines(0);
            cut->setLineBreakMode(LineBreakMode::WordWrap);
            cut->setText("请各位家长于明天上午九点到学校礼堂参加家长会");
            preview->setNumberOfLines(0); // truncating: a preview cut on purpose
            preview->setText("请各位家长于明天上午九点到学校礼堂参加家长会");
            whole->setNumberOfLines(0);
            whole->setText("抽奖规则：点击“开始抽奖”即可参加，每天一次。");
            TextAttributes base;
            base.font = Font::systemFont(14);
            quote->setPlacedLines(AttributedString("点击“开始抽奖”"), base, {{{0, 3}, {0, 16}}, {{3, 5}, {0, 34}}});
            alone->setPlacedLines(AttributedString("请重启程序试试"), base, {{{0, 6}, {0, 16}}, {{6, 1}, {0, 34}}});
            stops->setPlacedLines(AttributedString("第一行第二行"), base, {{{0, 3}, {0, 16}}});
            for (const View::Ptr& v :
                std::initializer_list<View::Ptr>{cut, preview, whole, quote, alone, stops, shrunk, tooWide})
                view()->addSubview(v);
        }
    };
    auto screen = std::make_shared<TextScreen>();
    auto window = UiDriver::showInWindow(screen);
    const auto findings = LayoutCheck::check(*window);
    EXPECT_TRUE(anyFinding(findings, "\"请各位家长", "text cut")) << testing::PrintToString(findings);
    EXPECT_FALSE(anyFinding(findings, "抽奖规则")) << "the engine breaks the whole text as a reader expects";
    EXPECT_TRUE(anyFinding(findings, "(10.0,140.0", "an opening mark ends line 1"));
    EXPECT_TRUE(anyFinding(findings, "(10.0,210.0", "one character alone on line 2"));
    EXPECT_TRUE(anyFinding(findings, "(10.0,280.0", "text cut"));
    EXPECT_FALSE(anyFinding(findings, "(10.0,400.0")) << "drawn smaller, it shows whole";
    EXPECT_TRUE(anyFinding(findings, "(10.0,420.0", "text cut"));
    EXPECT_EQ(findings.size(), 5u) << testing::PrintToString(findings);
}

namespace {

// What a person cannot see: a bar's message under the keys, a toast under a
// panel added after it, white text on white, and a list that does not scroll
// holding more than it shows; beside them, the same seen.
struct UnseenScreen : ViewController {
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect(10, 60, 200, 30));
    std::shared_ptr<View> footBar = std::make_shared<View>(Rect(0, 520, 320, 48));
    std::shared_ptr<View> card = std::make_shared<View>(Rect(10, 100, 300, 40));
    std::shared_ptr<Label> white = std::make_shared<Label>(Rect(10, 5, 100, 20));
    std::shared_ptr<Label> dark = std::make_shared<Label>(Rect(150, 5, 100, 20));
    std::shared_ptr<ScrollView> fixedList = std::make_shared<ScrollView>(Rect(10, 150, 300, 40));
    std::shared_ptr<ScrollView> scrolledList = std::make_shared<ScrollView>(Rect(10, 200, 300, 40));
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::white());
        view()->addSubview(field);
        footBar->setBackgroundColor(Color::lightGray());
        view()->addSubview(footBar);
        card->setBackgroundColor(Color::white());
        white->setText("看不见");
        white->setTextColor(Color::white());
        dark->setText("看得见");
        card->addSubview(white);
        card->addSubview(dark);
        view()->addSubview(card);
        for (const auto& list : {fixedList, scrolledList}) {
            auto row = std::make_shared<Label>(Rect(0, 50, 100, 20));
            row->setText("第三行");
            list->addSubview(row);
            list->setContentSize(Size{300, 72});
            view()->addSubview(list);
        }
        fixedList->setScrollEnabled(false);
    }
};

} // namespace

TEST(LayoutCheck, FindsWhatAPersonCannotSeeMessagesUnderTheKeysOrAPanelTextInItsBackgroundAndCutLists)
{
    auto screen = std::make_shared<UnseenScreen>();
    auto window = UiDriver::showInWindow(screen);
    const auto has = [&](const std::string& part, const char* fault) {
        const auto findings = LayoutCheck::check(*window);
        return anyFinding(findings, part, fault);
    };
    EXPECT_TRUE(has("\"看不见\"", LayoutCheck::kDrawnInBackground));
    EXPECT_FALSE(has("\"看得见\"", LayoutCheck::kDrawnInBackground));
    EXPECT_TRUE(has("ScrollView (10.0,150.0", LayoutCheck::kContentCut));
    EXPECT_FALSE(has("ScrollView (10.0,200.0", LayoutCheck::kContentCut)) << "a person scrolls to its foot";

    // A page's toast stands above the keys; one on a bar under them is not seen.
    ASSERT_TRUE(screen->field->becomeFirstResponder());
    Toast::show("保存成功", *screen->view(), 2, ToastPosition::Bottom);
    auto barHud = ProgressHud::showHUDAddedTo(*screen->footBar, false);
    barHud->setMode(HudMode::Text);
    barHud->setLabelText("发送失败");
    window->layoutIfNeeded();
    EXPECT_FALSE(has("\"保存成功\"", LayoutCheck::kMessageCovered));
    EXPECT_TRUE(has("\"发送失败\"", LayoutCheck::kMessageCovered));
    // A panel put up after the toast, over it.
    auto panel = std::make_shared<View>(Rect(0, 0, 320, 568));
    panel->setBackgroundColor(Color::gray());
    screen->view()->addSubview(panel);
    EXPECT_TRUE(has("\"保存成功\"", LayoutCheck::kMessageCovered));
    for (const char* fault : {LayoutCheck::kMessageCovered, LayoutCheck::kDrawnInBackground, LayoutCheck::kContentCut})
        EXPECT_TRUE(LayoutCheck::alwaysFails(std::string("X: ") + fault));
}
