// The list popup with rows the caller makes, the alert with custom content,
// key-frame motion along a path and animated grid updates.
#include "support/UiDriver.h"

#include "platform/ui/Animator.h"
#include "platform/ui/Button.h"
#include "platform/ui/CollectionView.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KeyframeAnimation.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListPopup.h"
#include "platform/ui/PopupPresenter.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace platform;

namespace {

// A class chooser as the tab homes build it: each row a subtitle cell holding
// a body view whose frame (grown with its text) gives the row its height.
struct ClassChooser : ViewController, ListPopupDataSource {
    std::vector<std::string> classes{
        "一年级一班", "二年级三班", "三年级二班（兴趣小组与课外活动的长名字会折行显示在第二行）"};
    int cellsMade = 0;
    int numberOfRowsInListPopup(ListPopup&) override { return static_cast<int>(classes.size()); }
    TableViewCell::Ptr listPopupCellForRow(ListPopup&, TableView& table, int row) override
    {
        // A reused cell keeps its background, since that is the same for every row. Only the body
        // is replaced on each call.
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "Cell");
            auto bg = std::make_shared<ImageView>(Rect());
            bg->setImage(Image::named("listtopditu.png"));
            cell->setBackgroundView(bg);
        }
        ++cellsMade;
        // A copy, because removing a view changes the cell's own list. Only views marked "body"
        // are taken out, so anything else in the content view stays.
        auto old = cell->contentView()->subviews();
        for (auto& v : old)
            if (v->accessibilityIdentifier() == "body")
                v->removeFromSuperview();
        auto body = std::make_shared<Label>(Rect(15, 13, 240, 0));
        body->setAccessibilityIdentifier("body");
        body->setNumberOfLines(0);
        body->setText(classes[static_cast<size_t>(row)]);
        // The label starts with no height and grows to fit its text within the 240 width. The text
        // and the unlimited line count must be set before this.
        body->sizeToFit();
        body->setBackgroundColor(Color::clear());
        cell->contentView()->addSubview(body);
        // The row height is the body plus 38: 13 above it, where the label starts, and 25 below.
        cell->setFrame(Rect(0, 0, 280, body->frame().height() + 38));
        return cell;
    }
};

} // namespace

TEST(ListPopupCustomRows, RowsOfTheCallersCellsChosenByTap)
{
    auto home = std::make_shared<ClassChooser>();
    auto window = UiDriver::showInWindow(home);
    UiDriver ui(window);
    // The popup does not own its data source. "home" stays alive here through the test's own
    // pointer.
    auto popup = ListPopup::make("选择班级", home->sharedAs<ClassChooser>(), "关闭");
    std::vector<int> chosen;
    int closed = 0;
    popup->setSelectionHandler([&](int row) { chosen.push_back(row); });
    popup->setCancelHandler([&] { ++closed; });
    popup->show();
    ASSERT_TRUE(ui.showing("二年级三班"));
    // Each row is as high as the caller's cell: the long name wraps and its row grows.
    auto& table = *popup->tableView();
    double one = table.rectForRowAtIndexPath({0, 0}).height();
    double three = table.rectForRowAtIndexPath({0, 2}).height();
    // Any text makes the body higher than 0, so the row must be higher than the fixed 38. A row
    // that ignored the caller's frame could fail this or the next check.
    EXPECT_GT(one, 38);
    EXPECT_GT(three, one + 10);
    // There is one section, so the bottom of the last row is the height of all rows together. The
    // popup adds 44 above them and 50 below and leaves no gap.
    EXPECT_DOUBLE_EQ(popup->presenter()->contentView()->bounds().height(),
        44 + table.rectForRowAtIndexPath({0, 2}).maxY() + 50);
    // The tap alone both reports the row and closes the popup; the test never calls dismiss. Rows
    // count from 0, so the second name gives 1.
    ASSERT_TRUE(ui.tap("二年级三班"));
    EXPECT_EQ(chosen, (std::vector<int>{1}));
    ui.finishAnimations();
    EXPECT_FALSE(popup->isShown());
    EXPECT_TRUE(ui.notShowing("二年级三班"));

    // Opened again with fewer classes: the rows follow the data source.
    home->classes.resize(1);
    // This popup gets its own cancel handler but raises the same counter as the first, which is
    // what the check on "closed" relies on.
    auto again = ListPopup::make("选择班级", home->sharedAs<ClassChooser>(), "关闭");
    again->setCancelHandler([&] { ++closed; });
    again->show();
    EXPECT_EQ(again->tableView()->numberOfRowsInSection(0), 1);
    ASSERT_TRUE(ui.tap("关闭"));
    // Exactly one: choosing a row in the first popup did not count as cancelling, and the close
    // button here did. If a choice also cancelled, this would be 2.
    EXPECT_EQ(closed, 1);
    ui.finishAnimations();
    // The list of shown popups is shared, so this also proves that neither popup is left over once
    // the animations end.
    EXPECT_TRUE(PopupPresenter::shown().empty());
}

TEST(ListPopupCustomRows, NoClassesGiveAnEmptyPopupAndAGoneSourceNoRows)
{
    auto home = std::make_shared<ClassChooser>();
    home->classes.clear();
    auto window = UiDriver::showInWindow(home);
    UiDriver ui(window);
    auto popup = ListPopup::make("选择班级", home->sharedAs<ClassChooser>(), "关闭");
    popup->show();
    // An empty source is valid: the popup still opens, with no rows and its close button in place.
    EXPECT_EQ(popup->tableView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(ui.showing("关闭"));
    popup->dismiss();
    ui.finishAnimations();

    std::shared_ptr<ListPopup> orphan;
    {
        auto gone = std::make_shared<ClassChooser>();
        // "gone" is the only owner of the chooser, which is destroyed at the end of this block.
        // The popup must notice that and act as if there were no rows, not call into a dead
        // object.
        orphan = ListPopup::make("选择班级", gone->sharedAs<ClassChooser>(), "关闭");
    }
    orphan->show();
    EXPECT_EQ(orphan->tableView()->numberOfRowsInSection(0), 0);
    orphan->dismiss();
    ui.finishAnimations();
}

TEST(CustomAlert, ContentButtonsKeyboardAndShake)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    auto panel = std::make_shared<View>(Rect(0, 0, 280, 200));
    auto title = std::make_shared<Label>(Rect(10, 10, 260, 30));
    title->setText("请选择相册");
    panel->addSubview(title);
    auto alert = CustomAlertView::make();
    alert->setContainerView(panel);
    auto field = std::make_shared<TextField>(Rect(14, 45, 256, 25));
    // Added to the dialog and not to the panel, so the field moves with the dialog when the
    // keyboard or a shake shifts it.
    alert->dialogView()->addSubview(field);
    alert->setButtonTitles({"确定", "取消"});
    std::vector<int> pressed;
    // With a handler set, closing is the handler's job. Only index 1 closes here, so the test can
    // press the first button and find the alert still open.
    alert->setOnButtonTouchUpInside([&](CustomAlertView& a, int index) {
        pressed.push_back(index);
        if (index == 1)
            a.close();
    });
    alert->setUseMotionEffects(true);
    alert->show();
    ASSERT_EQ(CustomAlertView::visibleAlerts().size(), 1u);
    ASSERT_TRUE(ui.showing("请选择相册"));
    // The resting frame, kept as the reference for the keyboard and shake checks further down. It
    // must be read before either of them moves the dialog.
    Rect dialog = alert->dialogView()->frame();
    // The dialog is as wide as the panel and 50 higher, which is the row of buttons: 200 + 50 =
    // 250.
    EXPECT_EQ(dialog.size, Size(280, 250));
    EXPECT_DOUBLE_EQ(dialog.midY(), window->bounds().midY());
    // Taps outside reach nothing below; the buttons answer.
    auto behind = std::make_shared<Button>(Rect(0, 20, 100, 40), ButtonType::Custom);
    int behindTaps = 0;
    behind->addAction(ControlEvent::TouchUpInside, [&](Control&) { ++behindTaps; });
    screen->view()->addSubview(behind);
    // This is the centre of the button added to the screen below. It would count a tap if the
    // alert let one through.
    ui.tapAt(Point(50, 40));
    EXPECT_EQ(behindTaps, 0);
    ASSERT_TRUE(ui.tap("确定"));
    EXPECT_EQ(pressed, (std::vector<int>{0}));
    EXPECT_TRUE(alert->isShown());

    // The dialog rises above the keyboard and comes back down.
    field->becomeFirstResponder();
    // Read after the field takes focus, since the keyboard's frame is only of use once it has come
    // up.
    double keyboardTop = Keyboard::sharedKeyboard().frame().y();
    // At least 10 points must stay free between the dialog and the keyboard. The tiny allowance is
    // for floating-point rounding.
    EXPECT_LE(alert->dialogView()->frame().maxY(), keyboardTop - 10 + 1e-9);
    field->resignFirstResponder();
    EXPECT_DOUBLE_EQ(alert->dialogView()->frame().midY(), dialog.midY());

    // A shake: left, right, left, home, a tenth of a second each.
    std::vector<double> xs;
    bool shaken = false;
    alert->shake([&] { shaken = true; });
    for (int i = 0; i < 4; ++i) {
        // Each position is read before time moves on. The first reading therefore shows that the
        // shake starts at once, 20 to the left, and the fourth that the dialog is home while the
        // last step still runs.
        xs.push_back(alert->dialogView()->center().x - dialog.midX());
        ui.advance(CustomAlertView::kShakeStep);
    }
    EXPECT_EQ(xs, (std::vector<double>{-20, 20, -20, 0}));
    // Four steps have now passed, so the completion has run and the shake has ended by itself.
    EXPECT_TRUE(shaken);
    EXPECT_FALSE(alert->isShaking());

    ASSERT_TRUE(ui.tap("取消"));
    ui.finishAnimations();
    EXPECT_FALSE(alert->isShown());
    EXPECT_TRUE(CustomAlertView::visibleAlerts().empty());
    EXPECT_TRUE(ui.notShowing("请选择相册"));
    // The keyboard is one shared object, so its state is cleared for whichever test runs next.
    Keyboard::sharedKeyboard().reset();
}

TEST(CustomAlert, WithoutAHandlerAButtonCloses)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    // A weak pointer watches the alert without keeping it alive, which lets the test see when the
    // last owner lets go.
    std::weak_ptr<CustomAlertView> weak;
    {
        auto alert = CustomAlertView::make();
        alert->setButtonTitles({"取消"});
        alert->show();
        weak = alert;
    }
    ASSERT_TRUE(weak.lock()); // alive while shown
    ASSERT_TRUE(ui.tap("取消"));
    ui.finishAnimations();
    // The closed alert is released once its animation ends, so nothing holds on to it after use.
    // Without a handler the tap itself was enough to close it.
    EXPECT_FALSE(weak.lock());
}

namespace {
// Records what the animation reports. Each stop keeps its flag: true when the motion ran to its
// end, false when it was cut short.
struct ArrowBar : AnimationDelegate {
    std::vector<bool> stops;
    int starts = 0;
    void animationDidStart(KeyframeAnimation&) override { ++starts; }
    void animationDidStop(KeyframeAnimation&, bool finished) override { stops.push_back(finished); }
};
} // namespace

TEST(KeyframeMotion, AViewTravelsAlongAnArcAndStaysAtTheEnd)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    auto arrow = std::make_shared<View>(Rect(0, 0, 10, 10));
    arrow->setCenter(Point(60, 100));
    screen->view()->addSubview(arrow);
    auto bar = std::make_shared<ArrowBar>();
    auto anim = std::make_shared<KeyframeAnimation>();
    // Half a circle of radius 100 around (160, 100), from the left end to the right, over the top.
    anim->path.moveTo(Point(60, 100));
    // Angles grow clockwise on screen because y points down. Pi is the left end (60, 100), one and
    // a half pi is the top (160, 0) and two pi is the right end (260, 100).
    anim->path.addArc(Point(160, 100), 100, std::numbers::pi, 2 * std::numbers::pi, true);
    // Paced means even speed along the length of the path, so with linear timing half the time is
    // half the arc.
    anim->calculationMode = AnimationCalculationMode::Paced;
    anim->fillMode = AnimationFillMode::Forwards;
    // Together with the forwards fill this keeps the view drawn at the end of the path. Removed on
    // completion, it would jump back to its model position.
    anim->removedOnCompletion = false;
    anim->timing = AnimationTiming::Linear;
    anim->delegate = bar;
    KeyframeAnimation::add(*arrow, anim, "arrowMovement");
    EXPECT_EQ(bar->starts, 1);
    EXPECT_EQ(KeyframeAnimation::animationForKey(*arrow, "arrowMovement"), anim);

    // Duration 0 means the default; halfway along the arc is its top.
    ui.advance(KeyframeAnimation::kDefaultDuration / 2);
    // This is where the view is drawn while moving, which is separate from the centre stored in
    // the view.
    Point mid = KeyframeAnimation::presentationCenter(*arrow);
    EXPECT_NEAR(mid.x, 160, 0.5);
    EXPECT_NEAR(mid.y, 0, 0.5);
    EXPECT_EQ(arrow->center(), Point(60, 100)); // the model stays
    ui.advance(KeyframeAnimation::kDefaultDuration / 2);
    EXPECT_EQ(bar->stops, (std::vector<bool>{true}));
    Point end = KeyframeAnimation::presentationCenter(*arrow);
    EXPECT_NEAR(end.x, 260, 1e-6);
    EXPECT_NEAR(end.y, 100, 1e-6);
    // The bar then sets the model position and takes the held animation off.
    arrow->setCenter(Point(260, 100));
    // The model position is set before this. In the other order the view would be drawn at its old
    // centre (60, 100) in between.
    KeyframeAnimation::remove(*arrow, "arrowMovement");
    // Taking off an animation that has already finished does not report a second stop.
    EXPECT_EQ(bar->stops.size(), 1u);
    EXPECT_EQ(KeyframeAnimation::presentationCenter(*arrow), Point(260, 100));
}

TEST(KeyframeMotion, AnotherAnimationUnderTheKeyStopsTheFirstUnfinished)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    auto arrow = std::make_shared<View>(Rect(0, 0, 10, 10));
    screen->view()->addSubview(arrow);
    auto bar = std::make_shared<ArrowBar>();
    auto first = std::make_shared<KeyframeAnimation>();
    // The two legs are 100 and 300 long. Being unequal, they make linear and paced calculation
    // give different positions at the same moment.
    first->values = {Point(0, 0), Point(100, 0), Point(100, 300)};
    first->duration = 1;
    first->timing = AnimationTiming::Linear;
    first->delegate = bar;
    KeyframeAnimation::add(*arrow, first, "k");
    ui.advance(0.25);
    // Linear: the middle key frame at half time, whatever the distances.
    // The driven clock starts at the real time, so fractions of a second round.
    auto expectNear = [&](Point expected) {
        const Point p = KeyframeAnimation::presentationCenter(*arrow);
        EXPECT_NEAR(p.x, expected.x, 1e-6);
        EXPECT_NEAR(p.y, expected.y, 1e-6);
    };
    // Each leg gets half of the second in linear mode, so after a quarter the view is halfway
    // along the first leg.
    expectNear(Point(50, 0));
    // The mode is changed on the running animation and takes effect at once, because the position
    // is worked out when it is asked for.
    first->calculationMode = AnimationCalculationMode::Paced;
    expectNear(Point(100, 0)); // a quarter of 400
    // The copy carries the values, duration and delegate along, so both animations report to the
    // same bar.
    auto second = std::make_shared<KeyframeAnimation>(*first);
    KeyframeAnimation::add(*arrow, second, "k");
    // Adding under a key in use stops the old animation at once, before any time passes, and
    // reports it as unfinished.
    EXPECT_EQ(bar->stops, (std::vector<bool>{false}));
    ui.advance(1);
    EXPECT_EQ(bar->stops, (std::vector<bool>{false, true}));
    // Removed on completion: drawn at the model position again.
    EXPECT_EQ(KeyframeAnimation::presentationCenter(*arrow), arrow->center());
    EXPECT_FALSE(KeyframeAnimation::animationForKey(*arrow, "k"));
}

namespace {
struct Tiles : CollectionViewDataSource {
    std::vector<std::string> names{"新闻", "教育", "科技", "体育", "+"};
    // Counts the requests for cells, so a test can tell whether the grid kept its cells or asked
    // for new ones.
    int asked = 0;
    int numberOfItemsInSection(CollectionView&, int) override { return static_cast<int>(names.size()); }
    CollectionViewCell::Ptr cellForItemAtIndexPath(CollectionView& grid, const IndexPath& ip) override
    {
        ++asked;
        auto cell = grid.dequeueReusableCell("tile", ip);
        // A reused cell already has its label as the first subview; a fresh one has none. The cast
        // gives null for any other kind of view, and a label is then made.
        auto label = cell->contentView()->subviews().empty()
            ? nullptr
            : std::dynamic_pointer_cast<Label>(cell->contentView()->subviews()[0]);
        if (!label) {
            label = std::make_shared<Label>(Rect(0, 0, 140, 140));
            cell->contentView()->addSubview(label);
        }
        label->setText(names[static_cast<size_t>(ip.row)]);
        return cell;
    }
};
} // namespace

TEST(GridUpdates, RemoveWithAFadeAndInsertBeforeTheLastTile)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    CollectionViewFlowLayout layout;
    // Two tiles fit across 320: the insets leave 290, and two of 140 take 280. The third tile
    // therefore starts the second row.
    layout.itemSize = Size(140, 140);
    layout.sectionInset = EdgeInsets{15, 15, 15, 15};
    auto grid = std::make_shared<CollectionView>(Rect(0, 0, 320, 568), layout);
    auto tiles = std::make_shared<Tiles>();
    grid->setDataSource(tiles);
    screen->view()->addSubview(grid);
    grid->reloadData();
    auto science = grid->cellForItemAtIndexPath({0, 2});
    ASSERT_TRUE(science);
    Rect scienceWas = science->frame();

    // Unsubscribe "教育": it fades out; the cells after it keep their items and move up.
    tiles->names.erase(tiles->names.begin() + 1);
    // Taken after the data source has changed but before the grid is told. The source must change
    // first, since the grid checks its count against the update.
    int askedBefore = tiles->asked;
    grid->deleteItemsAtIndexPaths({{0, 1}});
    EXPECT_EQ(grid->fadingCellCount(), 1u);
    // The very same cell now answers for item 1. It was moved, not rebuilt, from the start of the
    // second row to the end of the first.
    EXPECT_EQ(grid->cellForItemAtIndexPath({0, 1}), science);
    EXPECT_EQ(science->frame(), grid->frameForItemAtIndexPath({0, 1}));
    EXPECT_NE(science->frame(), scienceWas);
    EXPECT_EQ(tiles->asked, askedBefore); // nothing made anew
    EXPECT_TRUE(ui.notShowing("教育")); // faded
    // The removed cell stays in the grid while it fades and is dropped once this time has passed.
    ui.advance(CollectionView::kItemAnimationDuration);
    EXPECT_EQ(grid->fadingCellCount(), 0u);

    // Subscribe one more: it lands just before the add tile and fades in.
    tiles->names.insert(tiles->names.end() - 1, "音乐");
    // The index is the place in the changed source: with five names the new one is at 3 and "+" at
    // 4.
    grid->insertItemsAtIndexPaths({{0, 3}});
    auto music = grid->cellForItemAtIndexPath({0, 3});
    ASSERT_TRUE(music);
    // The view's own alpha is already at its final value; the fade only affects how it is drawn
    // meanwhile.
    EXPECT_DOUBLE_EQ(music->alpha(), 1);
    ui.advance(CollectionView::kItemAnimationDuration);
    EXPECT_TRUE(ui.showing("音乐"));
    EXPECT_EQ(grid->numberOfItemsInSection(0), 5);
    std::vector<std::string> shown;
    // Reads the text from the cells themselves, which shows that kept, moved and new cells all
    // stand in the order of the source.
    for (int i = 0; i < 5; ++i)
        shown.push_back(grid->cellForItemAtIndexPath({0, i})->contentView()->subviews()[0]->displayText());
    EXPECT_EQ(shown, (std::vector<std::string>{"新闻", "科技", "体育", "音乐", "+"}));
}

TEST(GridUpdates, AnUpdateThatDoesNotMatchTheDataSourceReloads)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    UiDriver ui(window);
    auto grid = std::make_shared<CollectionView>(Rect(0, 0, 320, 568));
    auto tiles = std::make_shared<Tiles>();
    grid->setDataSource(tiles);
    screen->view()->addSubview(grid);
    grid->reloadData();
    // Five items less one should leave four, but the source still gives five. The grid then
    // reloads from the source, with no cell fading.
    grid->deleteItemsAtIndexPaths({{0, 1}}); // the data source still has five
    EXPECT_EQ(grid->fadingCellCount(), 0u);
    EXPECT_EQ(grid->numberOfItemsInSection(0), 5);
    grid->deleteItemsAtIndexPaths({{0, 9}}); // no such item
    EXPECT_EQ(grid->numberOfItemsInSection(0), 5);
    tiles->names.pop_back();
    // One insertion into five would make six, while the source now has four. The reload again
    // takes the source's count as the truth.
    grid->insertItemsAtIndexPaths({{0, 0}}); // counts go the other way
    EXPECT_EQ(grid->numberOfItemsInSection(0), 4);
    EXPECT_TRUE(ui.showing("体育"));
}
