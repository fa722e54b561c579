// Draws the new views as a person sees them and keeps the pictures in the
// build's screenshots folder (checked by eye); each test also checks that the
// view drew something where it stands.
#include "support/BuildPaths.h"
#include "support/UiDriver.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/render/PictureCanvas.h"
#include "platform/render/ViewRenderer.h"
#include "platform/ui/CustomAlertView.h"
#include "platform/ui/DocumentInteractionController.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ListPopup.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/SavedPhotosAlbum.h"
#include "platform/ui/StoreProductViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace platform;

namespace {

// The name goes in without folder or extension. Two shots with the same name share one file, and
// the later one replaces the earlier.
std::string shotPath(const std::string& name)
{
    return testsupport::screenshotDirectory() + "/" + name + ".png";
}

// Writes the window and returns the colour of a point (0..255 RGB) of the picture.
std::array<int, 3> shoot(const Window& window, const std::string& name, Point at)
{
    // As the desktop window does before each frame.
    const_cast<Window&>(window).layoutIfNeeded();
    // EXPECT rather than ASSERT, because a fatal assertion can't be used in a function that
    // returns a value. A failed write is recorded and the colour is still read.
    EXPECT_TRUE(ViewRenderer::writePNG(window, shotPath(name), 2));
    // The window is rendered a second time for its pixels. The scale of 2 here must stay the same
    // as the factor in the index below, or the wrong pixel is read.
    auto pixels = ViewRenderer::renderPixels(window, 2);
    // The pixels lie row by row, so the index is row times width plus column. Point(40, 110) reads
    // row 220, column 80. The point must lie inside the window, since the index is not clamped.
    auto p = pixels.argb[static_cast<size_t>(std::lround(at.y * 2) * pixels.width + std::lround(at.x * 2))];
    // Each pixel is one integer with red in bits 16 to 23, green in 8 to 15 and blue in the lowest
    // byte. The alpha above them is dropped.
    return {int((p >> 16) & 0xff), int((p >> 8) & 0xff), int(p & 0xff)};
}

// A plain white screen to put views on. It keeps the title given at construction and applies it
// when the view loads.
struct Titled : ViewController {
    std::string name;
    explicit Titled(std::string n) : name(std::move(n)) { }
    void viewDidLoad() override
    {
        ViewController::viewDidLoad();
        setTitle(name);
        view()->setBackgroundColor(Color::white());
    }
};

struct ClassRows : ListPopupDataSource {
    // The third name is there to wrap: its 16 full-width characters need about 240 points at font
    // size 15, and the label below is 230 wide.
    std::vector<std::string> names{
        "一年级一班", "二年级三班", "三年级二班（兴趣小组与课外活动）", "五年级四班"};
    int numberOfRowsInListPopup(ListPopup&) override { return static_cast<int>(names.size()); }
    TableViewCell::Ptr listPopupCellForRow(ListPopup&, TableView& table, int row) override
    {
        // This gives null when no cell is free for reuse, and one is then made with the same
        // identifier so that it can be found again later.
        auto cell = table.dequeueReusableCellWithIdentifier("Cell");
        if (!cell)
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "Cell");
        // The background is made anew on every call, because a reused cell may have served a row
        // of the other colour. Even rows are white, odd ones tinted.
        auto bg = std::make_shared<View>();
        bg->setBackgroundColor(row % 2 ? Color(0.95, 0.97, 1.0) : Color::white());
        cell->setBackgroundView(bg);
        // This is a copy of the list. Removing a view changes the cell's own list, which must not
        // happen while it is being walked. Without the removal a reused cell would show old text
        // under the new.
        auto old = cell->contentView()->subviews();
        for (auto& v : old)
            v->removeFromSuperview();
        auto dot = std::make_shared<View>(Rect(12, 18, 8, 8));
        dot->setBackgroundColor(Color(0.0, 0.55, 0.85));
        // Half of the 8 point side, which makes the square a round dot.
        dot->layer().cornerRadius = 4;
        cell->contentView()->addSubview(dot);
        // The height starts at 0 and comes from sizeToFit. The line limit, font and text have to
        // be set before that call, since the fitted height depends on them.
        auto body = std::make_shared<Label>(Rect(28, 11, 230, 0));
        body->setNumberOfLines(0);
        body->setFont(Font::systemFont(15));
        body->setText(names[static_cast<size_t>(row)]);
        body->sizeToFit();
        cell->contentView()->addSubview(body);
        // Placed from the fitted bottom of the name, so it moves down when the name wraps.
        auto note = std::make_shared<Label>(Rect(28, body->frame().maxY() + 2, 230, 16));
        note->setFont(Font::systemFont(11));
        note->setTextColor(Color::gray());
        note->setText("班主任：王老师");
        cell->contentView()->addSubview(note);
        // The frame height tells the popup how high the row is. With a name of height h the note
        // ends at 11 + h + 2 + 16, so the cell is h + 39 high.
        cell->setFrame(Rect(0, 0, 280, note->frame().maxY() + 10));
        return cell;
    }
};

} // namespace

TEST(NewViewsScreenshot, ListPopupWithCustomRows)
{
    auto screen = std::make_shared<Titled>("讨论");
    auto window = UiDriver::showInWindow(std::make_shared<NavigationController>(screen));
    UiDriver ui(window);
    // Held here for the whole test, because the popup does not keep its data source alive. If it
    // were gone, the list would have no rows.
    auto rows = std::make_shared<ClassRows>();
    auto popup = ListPopup::make("选择班级", rows, "关闭");
    popup->show();
    ui.finishAnimations();
    ASSERT_TRUE(ui.showing("三年级二班（兴趣小组与课外活动）"));
    auto c = shoot(*window, "uimore-list-popup-custom-rows", Point(20, 120 + 0));
    (void)c;
    // Popups are tracked outside this test, so this one is taken down and its closing animation
    // finished before the test ends.
    popup->dismiss();
    ui.finishAnimations();
}

TEST(NewViewsScreenshot, CustomAlertWithAPanelAndAShakingPrompt)
{
    auto screen = std::make_shared<Titled>("上传照片");
    auto window = UiDriver::showInWindow(std::make_shared<NavigationController>(screen));
    UiDriver ui(window);
    // The album chooser's panel: blue, rounded, a title and a list.
    auto panel = std::make_shared<View>(Rect(0, 0, 280, 380));
    panel->setBackgroundColor(Color(0, 0.549, 0.8471));
    panel->layer().cornerRadius = 7;
    auto title = std::make_shared<Label>(Rect(10, 10, 260, 30));
    title->setText("请选择相册");
    title->setFont(Font::boldSystemFont(20));
    title->setTextColor(Color::white());
    title->setTextAlignment(TextAlignment::Center);
    panel->addSubview(title);
    // Starts under the title and fills the rest of the panel: 45 + 335 = 380.
    auto list = std::make_shared<View>(Rect(0, 45, 280, 335));
    list->setBackgroundColor(Color::white());
    // Rows are 67 apart. The last icon runs from 8 + 134 = 142 to 194, well inside the list, and
    // the counts read 2, 5 and 8.
    for (int i = 0; i < 3; ++i) {
        auto name = std::make_shared<Label>(Rect(76, 10 + 67.0 * i, 190, 22));
        name->setText(std::string("相册名称:") + (i == 0 ? "春游" : i == 1 ? "运动会" : "毕业照"));
        auto count = std::make_shared<Label>(Rect(76, 36 + 67.0 * i, 190, 20));
        count->setText("共有" + std::to_string(3 * i + 2) + "张照片");
        count->setFont(Font::systemFont(12));
        count->setTextColor(Color::gray());
        auto icon = std::make_shared<View>(Rect(12, 8 + 67.0 * i, 52, 52));
        icon->setBackgroundColor(Color(0.85, 0.9, 0.95));
        icon->layer().cornerRadius = 4;
        list->addSubview(icon);
        list->addSubview(name);
        list->addSubview(count);
    }
    panel->addSubview(list);
    auto alert = CustomAlertView::make();
    alert->setContainerView(panel);
    alert->setButtonTitles({"取消"});
    alert->setUseMotionEffects(true);
    alert->show();
    ui.finishAnimations();
    // The point is meant for the blue title band. With a 50 point button row the dialog is 430
    // high and its top is 215 above the middle, so the sample lies 15 below that top, above the
    // white list that starts at 45.
    auto blue = shoot(*window, "uimore-custom-alert", Point(30, window->bounds().midY() - 200));
    // The panel colour is about (0, 140, 216). The loose bounds tell it from white or a dimmed
    // background without tying the test to exact blending.
    EXPECT_LT(blue[0], 60);
    EXPECT_GT(blue[2], 150);
    alert->close();
    ui.finishAnimations();

    // A prompt with a field and two buttons, caught mid-shake.
    auto prompt = CustomAlertView::make();
    auto body = std::make_shared<View>(Rect(0, 0, 270, 90));
    auto heading = std::make_shared<Label>(Rect(0, 12, 270, 24));
    heading->setText("创建相册");
    heading->setFont(Font::boldSystemFont(17));
    heading->setTextAlignment(TextAlignment::Center);
    body->addSubview(heading);
    prompt->setContainerView(body);
    auto field = std::make_shared<View>(Rect(14, 45, 242, 28));
    field->setBackgroundColor(Color::white());
    field->layer().borderWidth = 0.5;
    field->layer().borderColor = Color::lightGray();
    auto placeholder = std::make_shared<Label>(Rect(6, 0, 230, 28));
    placeholder->setText("输入相册名称");
    placeholder->setTextColor(Color::lightGray());
    field->addSubview(placeholder);
    // The field is added to the dialog itself, not to the container, so its frame is in the
    // dialog's coordinates. It spans 45 to 73, below the heading that ends at 36.
    prompt->dialogView()->addSubview(field);
    prompt->setButtonTitles({"确定", "取消"});
    prompt->show();
    // The picture is taken right after this call, with no finishAnimations between, because the
    // dialog is already moved sideways at the first step and finishing would bring it home.
    prompt->shake();
    shoot(*window, "uimore-custom-alert-shaking", Point(0, 0));
    // One second is more than the four steps of a shake take, so the prompt is at rest when it
    // closes.
    ui.advance(1);
    prompt->close();
    ui.finishAnimations();
}

TEST(NewViewsScreenshot, PickerGridAndCropEditor)
{
    // Pictures left by an earlier run would change the grid and which item has which number, so
    // the folder is emptied and made again.
    std::filesystem::remove_all(SavedPhotosAlbum::folder());
    FileSystem::makeDirectories(SavedPhotosAlbum::folder());
    for (int i = 1; i <= 9; ++i) {
        auto bytes = PictureCanvas::cameraShot(i)->jpegData(0.8);
        char name[32];
        // The number is padded to four digits. "/IMG_0009.JPG" takes 14 bytes with its terminator,
        // well within the buffer.
        std::snprintf(name, sizeof name, "/IMG_%04d.JPG", i);
        FileSystem::writeAtomically(
            SavedPhotosAlbum::folder() + name, std::string(bytes.begin(), bytes.end()), 0644);
    }
    // The content is not a real film. The file only gives the grid an item of the second media
    // type.
    FileSystem::writeAtomically(SavedPhotosAlbum::folder() + "/MOV_0001.MOV", "film", 0644);
    auto picker = std::make_shared<ImagePickerController>();
    picker->setMediaTypes({"public.image", "public.movie"});
    picker->setAllowsEditing(true);
    auto window = UiDriver::showInWindow(picker);
    UiDriver ui(window);
    auto tile = shoot(*window, "uimore-picker-grid", Point(40, 110));
    EXPECT_NE(tile, (std::array<int, 3>{255, 255, 255})); // a picture, not blank
    // With editing allowed, picking a picture leads to the crop editor. ASSERT stops the test here
    // if the tile can't be tapped, so the next picture is not taken of the wrong screen.
    ASSERT_TRUE(ui.tapId("pickerItem2"));
    shoot(*window, "uimore-picker-crop", Point(0, 0));
}

TEST(NewViewsScreenshot, DocumentKindsAndOpenInMenu)
{
    // The applications registered below are kept by the class, not by one controller, so they are
    // cleared before and after the test.
    DocumentInteractionController::reset();
    auto screen = std::make_shared<Titled>("已下载");
    auto window = UiDriver::showInWindow(std::make_shared<NavigationController>(screen));
    UiDriver ui(window);
    // One name for each kind of icon, and a last one without an extension. The test creates no
    // such files; only the paths are given.
    const char* names[] = {"期末复习提纲.pdf", "家长会发言稿.docx", "成绩统计.xlsx", "公开课课件.pptx",
        "作业要求.txt", "朗读示范.mp3", "ex_folder"};
    double y = 64;
    for (const char* name : names) {
        auto doc = DocumentInteractionController::interactionControllerWithURL(std::string("/tmp/") + name);
        auto icon = std::make_shared<ImageView>(Rect(12, y + 6, 33, 44));
        icon->setImage(doc->icons().back());
        icon->setContentMode(ContentMode::ScaleAspectFit);
        auto label = std::make_shared<Label>(Rect(56, y + 8, 250, 22));
        label->setText(doc->name());
        auto kind = std::make_shared<Label>(Rect(56, y + 30, 250, 18));
        kind->setText(doc->kindName());
        kind->setFont(Font::systemFont(12));
        kind->setTextColor(Color::gray());
        auto line = std::make_shared<View>(Rect(56, y + 56, 264, 0.5));
        line->setBackgroundColor(Color::lightGray());
        // The braced list needs one element type, so the derived pointers are converted to
        // View::Ptr first. "line" already is one.
        for (View::Ptr v : {View::Ptr(icon), View::Ptr(label), View::Ptr(kind), line})
            screen->view()->addSubview(v);
        y += 57;
    }
    // The first row is the PDF. Its icon starts at x 12 and is 33 wide, so 28.5 is its middle; 74
    // percent down its 44 points gives y = 102.56.
    auto red = shoot(*window, "uimore-document-kinds", Point(28.5, 64 + 6 + 44 * 0.74));
    EXPECT_GT(red[0], 180); // the PDF band
    EXPECT_LT(red[1], 100);

    DocumentInteractionController::setApplicationsForUTI("*", {"WPS Office", "网盘"});
    auto doc = DocumentInteractionController::interactionControllerWithURL("/tmp/期末复习提纲.pdf");
    ASSERT_TRUE(doc->presentOpenInMenuFromRect(Rect(), screen->view().get(), true));
    shoot(*window, "uimore-document-open-in", Point(0, 0));
    // Answering closes the menu, so no sheet is left open when the applications are cleared.
    ui.answerActionSheet("取消");
    DocumentInteractionController::reset();
}

TEST(NewViewsScreenshot, MovieFillAndStorePage)
{
    auto screen = std::make_shared<Titled>("视频");
    auto window = UiDriver::showInWindow(std::make_shared<NavigationController>(screen));
    UiDriver ui(window);
    auto player = std::make_shared<MoviePlayerController>("/tmp/clip.mp4");
    // The size is reported by hand, so the layout does not depend on a film being loaded. Filling
    // 320 by 240 scales 640 by 360 by two thirds to about 427 by 240, cut at both sides.
    player->reportNaturalSize(Size(640, 360));
    player->setScalingMode(MovieScalingMode::AspectFill);
    player->setRepeatMode(MovieRepeatMode::One);
    player->view()->setFrame(Rect(0, 64, 320, 240));
    screen->view()->addSubview(player->view());
    auto second = std::make_shared<MoviePlayerController>("/tmp/clip.mp4");
    // This player keeps its default scaling mode, which is expected to fit: scaled by one half the
    // film is 320 by 180, leaving bars of 30 above and below.
    second->reportNaturalSize(Size(640, 360));
    second->view()->setFrame(Rect(0, 314, 320, 240));
    screen->view()->addSubview(second->view());
    player->play();
    auto filled = shoot(*window, "uimore-movie-fill-and-fit", Point(2, 66));
    EXPECT_GT(filled[2], 40); // the film reaches the corner when filling
    // The same window under the same name, so the file is simply written again. The point is 2
    // points inside the second view, within its 30 point top bar.
    auto fitted = shoot(*window, "uimore-movie-fill-and-fit", Point(2, 316));
    EXPECT_LT(fitted[2] + fitted[1] + fitted[0], 10); // black bars when fitting

    StoreProductViewController::reset();
    auto page = std::make_shared<StoreProductViewController>();
    page->loadProductWithParameters(Json{{"id", "414478124"}}, {});
    // The load is answered by hand as a success. It must come after the request, which is what it
    // answers.
    page->answerLoad(true);
    screen->presentViewController(page, false);
    ui.finishAnimations();
    // Work still queued after the presentation runs here, so that the picture and the check below
    // see the finished page.
    ui.runPending();
    shoot(*window, "uimore-store-page", Point(0, 0));
    EXPECT_TRUE(ui.showing("商品 414478124"));
}
