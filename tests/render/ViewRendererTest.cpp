// Rendering checked by coarse pixel statistics, not by golden images.
#include "platform/render/ViewRenderer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/map/MapView.h"
#include "platform/render/ImagePainter.h"
#include "platform/render/PixelConversion.h"
#include "platform/render/PixelMemory.h"
#include "platform/render/TextPainter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextMeasure.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "support/UiDriver.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

using namespace platform;

namespace {

constexpr double kScale = 2;

struct Rgb {
    int r, g, b;
};

// The colour at a point (in points), unpremultiplied.
Rgb at(const ViewRenderer::Pixels& p, double x, double y)
{
    const std::uint32_t v
        = p.argb[std::size_t(int(y * kScale)) * std::size_t(p.width) + std::size_t(int(x * kScale))];
    const int a = int(v >> 24);
    if (a == 0)
        return {0, 0, 0};
    auto un = [a](std::uint32_t c) { return int((c & 0xff) * 255 / unsigned(a)); };
    return {un(v >> 16), un(v >> 8), un(v)};
}

bool near(Rgb c, Rgb want, int tolerance = 12)
{
    return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance
        && std::abs(c.b - want.b) <= tolerance;
}

struct InkStats {
    int dark = 0;
    double sumX = 0;
};

// Dark pixels (text) inside and outside a rect in points.
void countInk(const ViewRenderer::Pixels& p, const Rect& r, InkStats& inside, InkStats& outside)
{
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t v = p.argb[std::size_t(y) * std::size_t(p.width) + std::size_t(x)];
            const int lum = int(((v >> 16) & 0xff) + ((v >> 8) & 0xff) + (v & 0xff)) / 3;
            if (lum > 128)
                continue;
            InkStats& s = r.contains({x / kScale, y / kScale}) ? inside : outside;
            ++s.dark;
            s.sumX += x / kScale;
        }
}

std::shared_ptr<View> whiteCanvas(double w, double h)
{
    auto canvas = std::make_shared<View>(Rect(0, 0, w, h));
    canvas->setBackgroundColor(Color::white());
    return canvas;
}

ImagePtr solid(int w, int h, Rgb c)
{
    std::vector<std::uint8_t> rgba;
    for (int i = 0; i < w * h; ++i)
        rgba.insert(rgba.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
    return Image::fromPixels(w, h, rgba);
}

} // namespace

TEST(ViewRenderer, LabelTextLandsInTheLabel)
{
    struct Case {
        TextAlignment alignment;
        double expectedCentreX; // of the ink, in points
    };
    for (const Case c :
        {Case{TextAlignment::Left, 60}, Case{TextAlignment::Center, 150}, Case{TextAlignment::Right, 240}}) {
        auto canvas = whiteCanvas(300, 120);
        auto label = std::make_shared<Label>(Rect(20, 40, 260, 40));
        label->setText("家校通知 Hi");
        label->setFont(Font::systemFont(20));
        label->setTextAlignment(c.alignment);
        canvas->addSubview(label);
        const auto pixels = ViewRenderer::renderPixels(*canvas, kScale);
        ASSERT_EQ(pixels.width, 600);
        ASSERT_EQ(pixels.height, 240);
        InkStats inside, outside;
        countInk(pixels, label->frame(), inside, outside);
        EXPECT_GT(inside.dark, 400);
        EXPECT_EQ(outside.dark, 0);
        EXPECT_NEAR(inside.sumX / inside.dark, c.expectedCentreX, 25);
    }
}

TEST(ViewRenderer, LongTextWrapsIntoMoreLines)
{
    auto measure = [](int lines) {
        auto canvas = whiteCanvas(200, 200);
        auto label = std::make_shared<Label>(Rect(0, 0, 120, 200));
        label->setText("明天上午九点在学校礼堂召开全体家长会，请准时参加。");
        label->setFont(Font::systemFont(16));
        label->setNumberOfLines(lines);
        label->setLineBreakMode(LineBreakMode::WordWrap);
        canvas->addSubview(label);
        const auto pixels = ViewRenderer::renderPixels(*canvas, kScale);
        // Rows that hold ink.
        int top = pixels.height, bottom = 0;
        for (int y = 0; y < pixels.height; ++y)
            for (int x = 0; x < pixels.width; ++x)
                if ((pixels.argb[std::size_t(y * pixels.width + x)] & 0xff) < 128)
                    top = std::min(top, y), bottom = std::max(bottom, y);
        return (bottom - top) / kScale;
    };
    const double one = measure(1);
    const double all = measure(0);
    EXPECT_GT(one, 8);
    EXPECT_LT(one, 24);
    EXPECT_GT(all, one * 3);
}

TEST(ViewRenderer, BackgroundsCornersBordersAlphaAndHiddenViews)
{
    auto canvas = whiteCanvas(200, 100);
    auto red = std::make_shared<View>(Rect(10, 10, 80, 80));
    red->setBackgroundColor(Color(1, 0, 0));
    red->layer().cornerRadius = 20;
    red->layer().borderWidth = 4;
    red->layer().borderColor = Color(0, 0, 1);
    auto faded = std::make_shared<View>(Rect(110, 10, 80, 80));
    faded->setBackgroundColor(Color(1, 0, 0));
    faded->setAlpha(0.5);
    auto hidden = std::make_shared<View>(Rect(0, 0, 200, 100));
    hidden->setBackgroundColor(Color::black());
    hidden->setHidden(true);
    canvas->addSubview(red);
    canvas->addSubview(faded);
    canvas->addSubview(hidden);
    const auto p = ViewRenderer::renderPixels(*canvas, kScale);
    EXPECT_TRUE(near(at(p, 50, 50), {255, 0, 0}));
    EXPECT_TRUE(near(at(p, 11, 11), {255, 255, 255})); // cut off by the corner
    EXPECT_TRUE(near(at(p, 50, 11), {0, 0, 255})); // the border
    EXPECT_TRUE(near(at(p, 150, 50), {255, 128, 128}));
    EXPECT_TRUE(near(at(p, 100, 95), {255, 255, 255}));
}

TEST(ViewRenderer, TransformsMoveAndScaleViews)
{
    auto canvas = whiteCanvas(200, 100);
    auto box = std::make_shared<View>(Rect(0, 0, 20, 20));
    box->setBackgroundColor(Color::black());
    box->setTransform(AffineTransform::scale(2, 2).concat(AffineTransform::translation(100, 40)));
    canvas->addSubview(box);
    const auto p = ViewRenderer::renderPixels(*canvas, kScale);
    InkStats inside, outside;
    countInk(p, box->frame(), inside, outside);
    EXPECT_EQ(outside.dark, 0);
    // The frame follows the transform: the square grew to 40 × 40 and moved.
    EXPECT_NEAR(inside.dark, 40 * 40 * kScale * kScale, 200);
    EXPECT_TRUE(near(at(p, 5, 5), {255, 255, 255}));
}

TEST(ViewRenderer, StretchableImagesKeepTheirCaps)
{
    // 3 × 3: a red ring round a blue centre; the centre stretches.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) {
            const bool centre = x == 1 && y == 1;
            rgba.insert(rgba.end(), {std::uint8_t(centre ? 0 : 255), 0, std::uint8_t(centre ? 255 : 0), 255});
        }
    auto canvas = whiteCanvas(100, 50);
    auto view = std::make_shared<ImageView>(Rect(10, 10, 80, 30));
    view->setImage(Image::fromPixels(3, 3, rgba)->stretchable(1, 1));
    canvas->addSubview(view);
    const auto p = ViewRenderer::renderPixels(*canvas, kScale);
    EXPECT_TRUE(near(at(p, 50, 25), {0, 0, 255}));
    EXPECT_TRUE(near(at(p, 10.2, 25), {255, 0, 0}, 40));
    EXPECT_TRUE(near(at(p, 50, 10.2), {255, 0, 0}, 40));
    EXPECT_TRUE(near(at(p, 5, 5), {255, 255, 255}));
}

TEST(ViewRenderer, AShadowFollowsThePicturesShapeAndABackgroundsBox)
{
    // 20 × 20 points, clear but for an L along the top and left edges, 4 wide:
    // the shape of a crop frame's corner mark.
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            rgba.insert(rgba.end(), {0, 0, 255, std::uint8_t(x < 4 || y < 4 ? 255 : 0)});
    auto canvas = whiteCanvas(140, 60);
    auto mark = std::make_shared<ImageView>(Rect(20, 20, 20, 20));
    mark->setImage(Image::fromPixels(20, 20, rgba));
    auto box = std::make_shared<View>(Rect(80, 20, 20, 20));
    box->setBackgroundColor(Color(0, 0, 1));
    for (View* shaded : {static_cast<View*>(mark.get()), box.get()}) {
        shaded->layer().shadowColor = Color::black();
        shaded->layer().shadowOffset = {3, 3};
        shaded->layer().shadowOpacity = 0.6;
        shaded->layer().shadowRadius = 1;
    }
    canvas->addSubview(mark);
    canvas->addSubview(box);
    const auto p = ViewRenderer::renderPixels(*canvas, kScale);
    auto shaded = [](Rgb c) { return c.r < 200 && c.g < 200 && c.b < 200; };
    EXPECT_TRUE(near(at(p, 22, 30), {0, 0, 255})) << "the mark itself";
    EXPECT_TRUE(shaded(at(p, 32, 25.5))) << "under the top arm, moved by the offset";
    EXPECT_TRUE(shaded(at(p, 25.5, 32))) << "beside the left arm, moved by the offset";
    EXPECT_TRUE(near(at(p, 32, 32), {255, 255, 255})) << "the clear part of the picture casts nothing";
    EXPECT_TRUE(near(at(p, 41.5, 41.5), {255, 255, 255})) << "nor does the corner of its bounds";
    EXPECT_TRUE(shaded(at(p, 101.5, 30))) << "an opaque background shades its box";
    EXPECT_TRUE(shaded(at(p, 101.5, 41.5)));
}

TEST(ViewRenderer, ButtonsDrawTheirState)
{
    auto canvas = whiteCanvas(100, 60);
    auto button = std::make_shared<Button>(Rect(10, 10, 80, 40));
    button->setBackgroundImage(solid(4, 4, {255, 0, 0}), ControlState::Normal);
    button->setBackgroundImage(solid(4, 4, {0, 160, 0}), ControlState::Highlighted);
    button->setTitle("确定");
    button->setTitleColor(Color::white());
    canvas->addSubview(button);
    canvas->layoutIfNeeded();
    auto p = ViewRenderer::renderPixels(*canvas, kScale);
    EXPECT_TRUE(near(at(p, 14, 14), {255, 0, 0}));
    // The white title sits in the middle of the button.
    int white = 0;
    for (double y = 20; y < 40; y += 0.5)
        for (double x = 20; x < 80; x += 0.5)
            if (near(at(p, x, y), {255, 255, 255}, 60))
                ++white;
    EXPECT_GT(white, 30);
    button->setHighlighted(true);
    canvas->layoutIfNeeded();
    p = ViewRenderer::renderPixels(*canvas, kScale);
    EXPECT_TRUE(near(at(p, 14, 14), {0, 160, 0}));
}

TEST(ViewRenderer, RegisteredDrawersTakeOverAClass)
{
    struct Gauge : View {
        using View::View;
    };
    struct SmallGauge : Gauge {
        using Gauge::Gauge;
    };
    const ImagePtr black = solid(2, 2, {0, 0, 0});
    ViewRenderer::registerContentDrawer<Gauge>([black](cairo_t* cr, const Gauge& view) {
        ImagePainter::draw(cr, black, Rect(0, 0, view.bounds().width() / 2, view.bounds().height()));
    });
    auto canvas = whiteCanvas(100, 80);
    canvas->addSubview(std::make_shared<Gauge>(Rect(0, 0, 100, 40)));
    // A subclass without a drawer of its own draws as its base.
    canvas->addSubview(std::make_shared<SmallGauge>(Rect(0, 40, 100, 40)));
    const auto p = ViewRenderer::renderPixels(*canvas, kScale);
    EXPECT_TRUE(near(at(p, 25, 20), {0, 0, 0}));
    EXPECT_TRUE(near(at(p, 75, 20), {255, 255, 255}));
    EXPECT_TRUE(near(at(p, 25, 60), {0, 0, 0}));
    EXPECT_TRUE(near(at(p, 75, 60), {255, 255, 255}));
}

// No tiles: the land colour, the route in the delegate's style under the pins,
// and the device's location.
TEST(ViewRenderer, MapsDrawTheirRoutesPinsAndOwnLocation)
{
    struct RouteStyle : MapViewDelegate {
        MapOverlayStyle styleForOverlay(MapView&, const MapPolyline&) override { return {Color(0, 0.8, 0), 8}; }
    };
    auto style = std::make_shared<RouteStyle>();
    auto map = std::make_shared<MapView>(Rect(0, 0, 200, 200));
    map->setDelegate(style);
    map->setRegion({{30, 120}, {1, 1}});
    // A route across the middle from west to east, and a pin at its east end.
    map->addOverlay(std::make_shared<MapPolyline>(std::vector<Coordinate>{{30, 119.6}, {30, 120.4}}));
    map->addAnnotation(std::make_shared<MapAnnotation>(Coordinate{30, 120.4}, "陈小刚"));
    map->setShowsUserLocation(true);
    map->reportUserLocation({29.75, 119.75});
    map->layoutIfNeeded();
    const auto p = ViewRenderer::renderPixels(*map, kScale);
    EXPECT_TRUE(near(at(p, 60, 100), {0, 204, 0})) << "the route";
    EXPECT_TRUE(near(at(p, 60, 110), {237, 235, 224}, 20)) << "land beside it";
    EXPECT_TRUE(near(at(p, 180, 100 - 12.5), {224, 46, 41}, 30)) << "the pin's head above its point";
    EXPECT_TRUE(near(at(p, 50, 150), {26, 115, 242}, 30)) << "the device's location";
}

TEST(ViewRenderer, WritesAPngOfTheViewSize)
{
    auto canvas = whiteCanvas(50, 30);
    const std::vector<std::uint8_t> png = ViewRenderer::renderPNG(*canvas, kScale);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG", 4), 0);
    const ImagePtr decoded = Image::fromData(png, kScale);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 100);
    EXPECT_EQ(decoded->pixelHeight(), 60);
    EXPECT_EQ(decoded->size(), (Size{50, 30}));
}

TEST(ViewRenderer, FieldsShowPlaceholderOrText)
{
    auto canvas = whiteCanvas(200, 40);
    auto field = std::make_shared<TextField>(Rect(0, 0, 200, 40));
    field->setBorderStyle(TextBorderStyle::None);
    field->setFont(Font::systemFont(18));
    field->setPlaceholder("请输入手机号");
    canvas->addSubview(field);
    auto grey = [&] {
        const auto p = ViewRenderer::renderPixels(*canvas, kScale);
        int light = 0, dark = 0;
        for (auto v : p.argb) {
            const int g = int((v >> 8) & 0xff);
            if (g < 100)
                ++dark;
            else if (g < 220)
                ++light;
        }
        return std::make_pair(light, dark);
    };
    const auto [placeholderLight, placeholderDark] = grey();
    EXPECT_GT(placeholderLight, 100); // the placeholder is grey
    EXPECT_EQ(placeholderDark, 0);
    field->setText("13800138000");
    EXPECT_GT(grey().second, 100); // the text is black
}

TEST(ViewRenderer, AFieldsOwnPlaceholderColourAndFontAreDrawn)
{
    auto canvas = whiteCanvas(200, 40);
    auto field = std::make_shared<TextField>(Rect(0, 0, 200, 40));
    field->setFont(Font::systemFont(13));
    field->setPlaceholder("请输入验证码");
    canvas->addSubview(field);
    // Ink of the placeholder: pixels clearly off white, and those of pure blue.
    auto ink = [&] {
        const auto p = ViewRenderer::renderPixels(*canvas, kScale);
        int any = 0, blue = 0;
        for (auto v : p.argb) {
            const int r = int((v >> 16) & 0xff), g = int((v >> 8) & 0xff), b = int(v & 0xff);
            if (r < 200 || g < 200)
                ++any;
            if (b > 200 && r < 80 && g < 80)
                ++blue;
        }
        return std::make_pair(any, blue);
    };
    const auto [plainInk, plainBlue] = ink();
    EXPECT_EQ(plainBlue, 0) << "the platform's grey";
    field->setPlaceholderColor(Color(0, 0, 1, 1));
    EXPECT_GT(ink().second, 50);
    field->setPlaceholderFont(Font::boldSystemFont(13));
    EXPECT_GT(ink().first, plainInk) << "bold strokes cover more";
    field->setPlaceholderColor(std::nullopt);
    field->setPlaceholderFont(std::nullopt);
    EXPECT_EQ(ink(), std::make_pair(plainInk, plainBlue));
}

TEST(ViewRenderer, AFieldsTextStartsAfterItsLeftViewAndEndsBeforeItsRightView)
{
    auto canvas = whiteCanvas(200, 40);
    auto field = std::make_shared<TextField>(Rect(0, 0, 200, 40));
    field->setBorderStyle(TextBorderStyle::None);
    field->setFont(Font::systemFont(18));
    field->setText("WWWWWWWWWWWWWWWWWWWWWWWW");
    field->setLeftView(std::make_shared<View>(Rect(0, 0, 30, 40)));
    field->setLeftViewMode(TextFieldViewMode::Always);
    field->setRightView(std::make_shared<View>(Rect(0, 0, 40, 40)));
    field->setRightViewMode(TextFieldViewMode::Always);
    canvas->addSubview(field);
    canvas->layoutIfNeeded();
    const auto p = ViewRenderer::renderPixels(*canvas, kScale);
    // Columns with ink, in points: none in either margin, plenty between.
    auto inkIn = [&](double from, double to) {
        int dark = 0;
        for (int x = int(from * kScale); x < int(to * kScale); ++x)
            for (int y = 0; y < p.height; ++y)
                dark += ((p.argb[size_t(y) * size_t(p.width) + size_t(x)] >> 8) & 0xff) < 100;
        return dark;
    };
    EXPECT_EQ(inkIn(0, 30), 0) << "text under the left view";
    EXPECT_EQ(inkIn(160, 200), 0) << "text under the right view";
    EXPECT_GT(inkIn(30, 160), 100);
}

// Editing, a field shows the text around its caret, scrolled sideways, and the
// caret where it is; at rest its start, cut with "…".
TEST(ViewRenderer, AnEditedFieldShowsTheTextAroundItsCaret)
{
    auto canvas = whiteCanvas(200, 40);
    auto field = std::make_shared<TextField>(Rect(0, 0, 200, 40));
    field->setBorderStyle(TextBorderStyle::None);
    field->setFont(Font::systemFont(18));
    // Thin dashes first, heavy letters at the end.
    field->setText(std::string(60, '-') + std::string(12, 'M'));
    canvas->addSubview(field);
    canvas->layoutIfNeeded();
    struct Shot {
        int inkAtEnd = 0; // dark pixels in the field's right part
        double blueFrom = 1e9, blueTo = -1; // columns of the caret's blue, in points
    };
    auto shoot = [&] {
        const auto p = ViewRenderer::renderPixels(*canvas, kScale);
        Shot shot;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const std::uint32_t v = p.argb[size_t(y) * size_t(p.width) + size_t(x)];
                const int r = int((v >> 16) & 0xff), g = int((v >> 8) & 0xff), b = int(v & 0xff);
                if (b > 200 && r < 60 && g > 90 && g < 160) {
                    shot.blueFrom = std::min(shot.blueFrom, x / kScale);
                    shot.blueTo = std::max(shot.blueTo, x / kScale);
                } else if (r + g + b < 300 && x >= 120 * kScale && x < 196 * kScale) {
                    ++shot.inkAtEnd;
                }
            }
        return shot;
    };
    const Shot rest = shoot();
    EXPECT_EQ(rest.blueTo, -1) << "no caret at rest";
    ASSERT_TRUE(field->becomeFirstResponder());
    const Shot atEnd = shoot();
    EXPECT_GT(atEnd.inkAtEnd, 3 * rest.inkAtEnd) << "the last letters show beside the caret";
    EXPECT_GE(atEnd.blueFrom, 196);
    EXPECT_LE(atEnd.blueTo, 200);
    field->moveCaret(CaretMove::LineStart);
    const Shot atStart = shoot();
    EXPECT_LE(atStart.blueTo, 2.5) << "the caret at the start";
    EXPECT_LT(atStart.inkAtEnd, atEnd.inkAtEnd / 3) << "the start shows again";
    // What an input method composes is drawn underlined in the field's colour.
    field->moveCaret(CaretMove::LineEnd);
    field->setText("");
    field->setMarkedText("zuo", 3);
    const auto p = ViewRenderer::renderPixels(*canvas, kScale);
    const TextField::EditingLine line = field->editingLine();
    int underline = 0;
    const int row = int((20 + 18 * 0.6 + 0.5) * kScale);
    for (int x = int(line.markedFrom * kScale); x < int(line.markedTo * kScale); ++x)
        underline += ((p.argb[size_t(row) * size_t(p.width) + size_t(x)] >> 8) & 0xff) < 100;
    EXPECT_GT(underline, int((line.markedTo - line.markedFrom) * kScale) - 2);
}

TEST(ViewRenderer, AlertsShowAboveTheWindow)
{
    auto screen = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(screen);
    screen->view()->setBackgroundColor(Color::white());
    auto alert = AlertView::show("提示", "网络不给力", "确认");
    const auto p = ViewRenderer::renderPixels(*window, kScale);
    const Rect w = window->bounds();
    // The screen dims around a light panel in the middle.
    EXPECT_LT(at(p, 10, w.height() - 10).r, 200);
    EXPECT_GT(at(p, w.width() / 2, w.height() / 2 - 30).r, 230);
    AlertView::removeAll();
    const auto after = ViewRenderer::renderPixels(*window, kScale);
    EXPECT_TRUE(near(at(after, 10, w.height() - 10), {255, 255, 255}));
}

TEST(ViewRenderer, TheStatusBarShowsWhatCoversTheTopEdge)
{
    auto screen = std::make_shared<ViewController>();
    auto stack = std::make_shared<NavigationController>(screen);
    auto window = UiDriver::showInWindow(stack);
    stack->navigationBar()->setBarTintColor(Color(0, 0, 1));
    const double right = window->bounds().width() - 60;
    EXPECT_TRUE(near(at(ViewRenderer::renderPixels(*window, kScale), right, 3), {0, 0, 255}))
        << "the bar reaches up behind the status bar";

    // A black picture laid over the whole window: the strip is black too.
    auto cover = std::make_shared<View>(window->bounds());
    cover->setBackgroundColor(Color::black());
    window->addSubview(cover);
    EXPECT_TRUE(near(at(ViewRenderer::renderPixels(*window, kScale), right, 3), {0, 0, 0}));

    // One below the status bar, or a see-through one, leaves the bar's colour there.
    cover->setFrame(Rect(0, Screen::kStatusBarHeight, window->bounds().width(), 100));
    EXPECT_TRUE(near(at(ViewRenderer::renderPixels(*window, kScale), right, 3), {0, 0, 255}));
    cover->setFrame(window->bounds());
    cover->setBackgroundColor(Color(0, 0, 0, 0.5));
    EXPECT_TRUE(near(at(ViewRenderer::renderPixels(*window, kScale), right, 3), {0, 0, 255}));
}

TEST(ViewRenderer, InlinePicturesSitInTheirPlaceInTheText)
{
    // "ab" + a 20 × 20 red picture + "cd": the red lands between the letters, on the line.
    TextAttributes picture;
    picture.attachment = solid(20, 20, {255, 0, 0});
    picture.attachmentSize = {20, 20};
    AttributedString text("ab");
    text.appendText("\xEF\xBF\xBC", picture);
    text.appendText("cd");
    auto canvas = whiteCanvas(200, 60);
    auto label = std::make_shared<Label>(Rect(10, 10, 180, 40));
    label->setFont(Font::systemFont(20));
    label->setAttributedText(text);
    canvas->addSubview(label);
    const auto p = ViewRenderer::renderPixels(*canvas, kScale);
    double sumX = 0, sumY = 0;
    int red = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
            const Rgb c = at(p, x / kScale, y / kScale);
            if (c.r > 200 && c.g < 60 && c.b < 60)
                ++red, sumX += x / kScale, sumY += y / kScale;
        }
    EXPECT_NEAR(red, 20 * 20 * kScale * kScale, 200);
    const double ab = TextMeasure::measure("ab", Font::systemFont(20)).width;
    EXPECT_NEAR(sumX / red, 10 + ab + 10, 2);
    EXPECT_GT(sumY / red, 15);
    EXPECT_LT(sumY / red, 45);
}

namespace {

class Rows : public TableViewDataSource {
public:
    int numberOfRowsInSection(TableView&, int) override { return 40; }
    TableViewCell::Ptr cellForRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
        cell->textLabel().setText("第" + std::to_string(path.row) + "行");
        return cell;
    }
};

} // namespace

TEST(ViewRenderer, TablesDrawTheRowsInView)
{
    auto canvas = whiteCanvas(320, 300);
    auto rows = std::make_shared<Rows>();
    auto table = std::make_shared<TableView>(Rect(0, 50, 320, 200));
    table->setDataSource(rows);
    canvas->addSubview(table);
    table->reloadData();
    canvas->layoutIfNeeded();
    const auto p = ViewRenderer::renderPixels(*canvas, kScale);
    InkStats inside, outside;
    countInk(p, table->frame(), inside, outside);
    // Rows below the table's bottom are cut off; the first rows' titles show.
    EXPECT_GT(inside.dark, 1000);
    EXPECT_EQ(outside.dark, 0);
    InkStats firstRow, rest;
    countInk(p, Rect(0, 50, 320, 44), firstRow, rest);
    EXPECT_GT(firstRow.dark, 100);
}

// Pages of a strip wider than the screen: only those that reach into the clip
// are drawn (a page that only touches its edge is not), also under a view
// that clips and is scrolled.
TEST(ViewRenderer, ViewsOutsideTheClipAreNotDrawn)
{
    struct CountedPage : View {
        using View::View;
    };
    std::vector<double> drawnAt;
    ViewRenderer::registerContentDrawer<CountedPage>(
        [&drawnAt](cairo_t*, const CountedPage& page) { drawnAt.push_back(page.frame().x()); });
    auto canvas = whiteCanvas(320, 100);
    auto strip = std::make_shared<View>(Rect(0, 0, 320, 100));
    for (double x : {-320.0, 0.0, 320.0, 640.0})
        strip->addSubview(std::make_shared<CountedPage>(Rect(x, 0, 320, 100)));
    canvas->addSubview(strip);
    ViewRenderer::renderPixels(*canvas, kScale);
    EXPECT_EQ(drawnAt, (std::vector<double>{0}));

    // Scrolled by half a page inside a clipping view: two pages show in part.
    drawnAt.clear();
    strip->layer().masksToBounds = true;
    strip->setBounds(Rect(160, 0, 320, 100));
    ViewRenderer::renderPixels(*canvas, kScale);
    EXPECT_EQ(drawnAt, (std::vector<double>{0, 320}));
}

// Opaque and clear pixels pass unchanged both ways; others are premultiplied
// and come back within a step of rounding. Rows may be padded.
TEST(PixelConversion, PremultipliesAndBackKeepingOpaqueAndClearPixelsExact)
{
    const std::vector<std::uint8_t> straight = {
        200, 100, 7, 255, // opaque
        90, 80, 70, 0, // clear: its colour is lost
        255, 128, 1, 128, // half
        10, 250, 60, 3, // nearly clear
    };
    const int stride = 3 * 4; // one pixel of padding a row
    std::vector<unsigned char> cairo(std::size_t(stride) * 2, 0xAB);
    PixelConversion::premultipliedFromStraight(straight.data(), 2, 2, cairo.data(), stride);
    auto pixel = [&](int x, int y) {
        std::uint32_t p = 0;
        std::memcpy(&p, &cairo[std::size_t(y * stride + x * 4)], 4);
        return p;
    };
    EXPECT_EQ(pixel(0, 0), 0xFFC86407u);
    EXPECT_EQ(pixel(1, 0), 0u);
    EXPECT_EQ(pixel(0, 1), (128u << 24) | (128u << 16) | (64u << 8) | 0u);
    EXPECT_EQ(cairo[8], 0xAB); // the padding is left alone

    const std::vector<std::uint8_t> back
        = PixelConversion::straightFromPremultiplied(cairo.data(), 2, 2, stride);
    ASSERT_EQ(back.size(), straight.size());
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin(), back.begin() + 4),
        std::vector<std::uint8_t>(straight.begin(), straight.begin() + 4));
    EXPECT_EQ(std::vector<std::uint8_t>(back.begin() + 4, back.begin() + 8),
        (std::vector<std::uint8_t>{0, 0, 0, 0}));
    for (int i = 8; i < 12; ++i)
        EXPECT_NEAR(back[std::size_t(i)], straight[std::size_t(i)], 1) << i;
    EXPECT_EQ(back[15], 3);
}

// In place (straight pixels already in cairo's order), the conversion gives what
// the copying one gives, and tells whether every pixel was opaque.
TEST(PixelConversion, InPlaceMatchesTheCopyAndTellsOpaquePictures)
{
    struct Case {
        std::vector<std::uint8_t> straight; // RGBA
        bool opaque;
    };
    for (const auto& c : {Case{{200, 100, 7, 255, 1, 2, 3, 255}, true},
             Case{{200, 100, 7, 255, 255, 128, 1, 128}, false}, Case{{9, 9, 9, 0, 1, 2, 3, 255}, false}}) {
        std::vector<std::uint32_t> copied(2);
        PixelConversion::premultipliedFromStraight(
            c.straight.data(), 2, 1, reinterpret_cast<unsigned char*>(copied.data()), 8);
        std::vector<std::uint32_t> inPlace;
        for (std::size_t i = 0; i < c.straight.size(); i += 4)
            inPlace.push_back((std::uint32_t(c.straight[i + 3]) << 24) | (std::uint32_t(c.straight[i]) << 16)
                | (std::uint32_t(c.straight[i + 1]) << 8) | c.straight[i + 2]);
        EXPECT_EQ(
            PixelConversion::premultiplyInPlace(reinterpret_cast<unsigned char*>(inPlace.data()), 2, 1, 8), c.opaque);
        EXPECT_EQ(inPlace, copied);
    }
}

// Small buffers come from the heap; large ones start on a huge-page boundary.
// Either way every byte can be written and the memory goes back whole.
TEST(PixelMemory, BuffersOfEverySizeAreWholeAndLargeOnesAligned)
{
    for (const std::size_t bytes : {std::size_t(1), std::size_t(4096), PixelMemory::kHugePage - 1,
             PixelMemory::kHugePage, std::size_t(640 * 1136 * 4)}) {
        auto* memory = static_cast<unsigned char*>(PixelMemory::allocate(bytes));
        ASSERT_NE(memory, nullptr) << bytes;
        if (bytes >= PixelMemory::kHugePage) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % PixelMemory::kHugePage, 0u) << bytes;
        }
        std::memset(memory, 0x5A, bytes);
        EXPECT_EQ(memory[bytes - 1], 0x5A) << bytes;
        PixelMemory::release(memory, bytes);
    }
    const std::vector<std::uint32_t, PixelAllocator<std::uint32_t>> frame(640 * 1136, 7u);
    EXPECT_EQ(frame.back(), 7u);
}

TEST(LabelFittingTest, AOneLineLabelThatAdjustsItsFontDrawsAWideTextSmallerDownToItsMinimumScale)
{
    const std::string text = "2026-12-11 06:31:59-2026-12-11 06:31:59";
    const platform::Font font = platform::Font::systemFont(12);
    const double natural = platform::TextMeasure::measure(text, font).width;
    const struct {
        double width;
        bool adjusts;
        int lines;
        double minimumScale;
        double expectedSize;
    } cases[] = {
        {natural + 10, true, 1, 0.75, 12}, // fits: as it is
        {natural * 0.9, true, 1, 0.75, 12 * 0.9}, // just as small as the width needs
        {natural * 0.5, true, 1, 0.75, 12 * 0.75}, // never below the minimum scale
        {natural * 0.9, false, 1, 0.75, 12}, // a label that does not adjust is cut
        {natural * 0.9, true, 2, 0.75, 12}, // only one-line labels adjust
    };
    for (const auto& c : cases) {
        platform::Label label(platform::Rect(0, 0, c.width, 18));
        label.setFont(font);
        label.setText(text);
        label.setAdjustsFontSizeToFitWidth(c.adjusts);
        label.setMinimumScaleFactor(c.minimumScale);
        label.setNumberOfLines(c.lines);
        EXPECT_NEAR(platform::TextPainter::fittedFont(label).pointSize(), c.expectedSize, 0.01) << c.width;
    }
}

TEST(ViewRenderer, ARoundedFieldKeepsItsBackgroundInsideItsRoundedBorder)
{
    auto canvas = std::make_shared<View>(Rect(0, 0, 200, 60));
    canvas->setBackgroundColor(Color(0.2, 0.2, 0.2));
    auto field = std::make_shared<TextField>(Rect(10, 10, 180, 40));
    field->setBorderStyle(TextBorderStyle::RoundedRect);
    field->setBackgroundColor(Color::white());
    canvas->addSubview(field);
    const auto p = ViewRenderer::renderPixels(*canvas, kScale);
    EXPECT_TRUE(near(at(p, 100, 30), {255, 255, 255})) << "the field's own background";
    EXPECT_TRUE(near(at(p, 10.25, 10.25), {51, 51, 51})) << "a square corner shows behind the rounded border";
}

namespace {

// How many pixels of the cell's accessory slot (its right 30 points) are
// mostly blue (the tick) and how many light grey (the chevron).
std::pair<int, int> accessoryInk(TableViewCellAccessoryType type, bool withView)
{
    auto canvas = whiteCanvas(320, 44);
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "row");
    cell->setFrame(Rect(0, 0, 320, 44));
    cell->setAccessoryType(type);
    if (withView)
        cell->setAccessoryView(std::make_shared<View>(Rect(0, 0, 20, 20)));
    canvas->addSubview(cell);
    cell->layoutIfNeeded();
    const auto p = ViewRenderer::renderPixels(*canvas, kScale);
    int blue = 0, grey = 0;
    for (double y = 0; y < 44; y += 0.5)
        for (double x = 290; x < 320; x += 0.5) {
            const Rgb c = at(p, x, y);
            if (c.b > 200 && c.r < 120)
                ++blue;
            else if (c.r < 230 && std::abs(c.r - c.b) < 20 && c.r > 150)
                ++grey;
        }
    return {blue, grey};
}

} // namespace

TEST(ViewRenderer, TableRowsDrawTheirStandardAccessory)
{
    const auto [tickBlue, tickGrey] = accessoryInk(TableViewCellAccessoryType::Checkmark, false);
    EXPECT_GT(tickBlue, 20) << "a checked row shows its tick";
    const auto [chevronBlue, chevronGrey]
        = accessoryInk(TableViewCellAccessoryType::DisclosureIndicator, false);
    EXPECT_EQ(chevronBlue, 0);
    EXPECT_GT(chevronGrey, 20) << "a disclosure row shows its chevron";
    const auto [noneBlue, noneGrey] = accessoryInk(TableViewCellAccessoryType::None, false);
    EXPECT_EQ(noneBlue + noneGrey, 0);
    const auto [viewBlue, viewGrey] = accessoryInk(TableViewCellAccessoryType::Checkmark, true);
    EXPECT_EQ(viewBlue, 0) << "an accessory view takes the tick's place";
    (void)tickGrey;
    (void)viewGrey;
}

// A running animation draws its pictures in turn, each for its share of the
// duration on the run loop's clock, and in a window asks for a drawing at each
// change; stopped, or off screen, it holds no timer and the image shows again.
TEST(ViewRenderer, AnAnimatingImageViewDrawsItsPicturesInTurnOnTheClock)
{
    auto root = std::make_shared<ViewController>();
    auto window = UiDriver::showInWindow(root);
    auto view = std::make_shared<ImageView>(Rect(10, 10, 40, 40));
    view->setImage(solid(4, 4, {128, 128, 128}));
    view->setAnimationImages({solid(4, 4, {255, 0, 0}), solid(4, 4, {0, 255, 0}), solid(4, 4, {0, 0, 255})});
    view->setAnimationDuration(0.3);
    root->view()->addSubview(view);
    RunLoop::main().advance(1); // the window's own transitions end
    const auto drawn = [&] { return at(ViewRenderer::renderPixels(*root->view(), kScale), 30, 30); };
    const size_t idleTimers = RunLoop::main().timerCount();
    EXPECT_TRUE(near(drawn(), {128, 128, 128}));

    view->startAnimating();
    EXPECT_TRUE(near(drawn(), {255, 0, 0}));
    EXPECT_EQ(RunLoop::main().timerCount(), idleTimers + 1);
    const Rgb turns[] = {{0, 255, 0}, {0, 0, 255}, {255, 0, 0}};
    RunLoop::main().advance(0.05);
    for (const Rgb& next : turns) {
        const int requests = view->displayRequests();
        RunLoop::main().advance(0.1);
        EXPECT_TRUE(near(drawn(), next));
        EXPECT_EQ(view->displayRequests(), requests + 1) << "one drawing asked for at the change";
    }

    view->stopAnimating();
    EXPECT_TRUE(near(drawn(), {128, 128, 128}));
    EXPECT_EQ(RunLoop::main().timerCount(), idleTimers);
    RunLoop::main().advance(0.1);
    EXPECT_TRUE(near(drawn(), {128, 128, 128}));

    // Off screen it still draws the picture of the moment, and holds no timer until it is back.
    view->removeFromSuperview();
    view->startAnimating();
    EXPECT_EQ(RunLoop::main().timerCount(), idleTimers);
    EXPECT_TRUE(near(at(ViewRenderer::renderPixels(*view, kScale), 20, 20), {255, 0, 0}));
    root->view()->addSubview(view);
    EXPECT_EQ(RunLoop::main().timerCount(), idleTimers + 1);
    view->stopAnimating();
}

namespace {

// A `side` px square picture in quadrants: red, green above; blue, white below.
ImagePtr quadrants(int side)
{
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool right = 2 * x >= side, below = 2 * y >= side;
            const Rgb c = below ? (right ? Rgb{255, 255, 255} : Rgb{0, 0, 255}) : (right ? Rgb{0, 255, 0} : Rgb{255, 0, 0});
            rgba.insert(rgba.end(), {std::uint8_t(c.r), std::uint8_t(c.g), std::uint8_t(c.b), 255});
        }
    return Image::fromPixels(side, side, rgba);
}

// The picture shown in a `side`-point view at the canvas's corner.
std::shared_ptr<View> showing(const ImagePtr& picture, double side)
{
    auto canvas = whiteCanvas(side + 10, side + 10);
    auto view = std::make_shared<ImageView>(Rect(0, 0, side, side));
    view->setImage(picture);
    canvas->addSubview(view);
    return canvas;
}

std::size_t surfaceBytes(const ImagePtr& picture)
{
    return std::size_t(picture->pixelWidth()) * std::size_t(picture->pixelHeight()) * 4;
}

} // namespace

// A picture shown much smaller than itself is drawn from a copy shrunk once
// to the device pixels it covers: it shows as the picture, turned as it is
// turned, and every later frame draws the same copy.
TEST(ShrunkPicture, ShowsThePictureFromOneCopyForManyFrames)
{
    struct Case {
        ImageOrientation orientation;
        Rgb topLeft, topRight, bottomLeft, bottomRight;
    };
    const Rgb red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255}, white{255, 255, 255};
    for (const Case& c : {Case{ImageOrientation::Up, red, green, blue, white},
             Case{ImageOrientation::Right, blue, red, white, green},
             Case{ImageOrientation::DownMirrored, blue, white, red, green}}) {
        SCOPED_TRACE(int(c.orientation));
        const ImagePtr picture = quadrants(512)->withOrientation(c.orientation);
        const auto canvas = showing(picture, 40); // 80 device pixels: shrunk over 6 times
        for (int frame = 0; frame < 5; ++frame) {
            const auto p = ViewRenderer::renderPixels(*canvas, kScale);
            EXPECT_TRUE(near(at(p, 10, 10), c.topLeft));
            EXPECT_TRUE(near(at(p, 30, 10), c.topRight));
            EXPECT_TRUE(near(at(p, 10, 30), c.bottomLeft));
            EXPECT_TRUE(near(at(p, 30, 30), c.bottomRight));
            EXPECT_TRUE(near(at(p, 45, 45), white)) << "nothing drawn past the view";
        }
        EXPECT_EQ(ImagePainter::shrunkCopiesMade(picture), 1);
        EXPECT_GT(picture->heldBytes(), surfaceBytes(picture)) << "the copy is counted with the picture";
    }
}

// Drawn at about its size or larger, a picture draws as it is, with no copy.
TEST(ShrunkPicture, APictureNotMuchSmallerThanItselfIsDrawnAsItIs)
{
    for (const double side : {64.0, 40.0, 200.0}) { // at scale 2: 128 px of 128, 80 of 128 and 400 of 128
        SCOPED_TRACE(side);
        const ImagePtr picture = quadrants(128);
        const auto p = ViewRenderer::renderPixels(*showing(picture, side), kScale);
        EXPECT_TRUE(near(at(p, side / 4, side / 4), {255, 0, 0}));
        EXPECT_TRUE(near(at(p, side * 3 / 4, side * 3 / 4), {255, 255, 255}));
        EXPECT_EQ(ImagePainter::shrunkCopiesMade(picture), 0);
        EXPECT_EQ(picture->heldBytes(), surfaceBytes(picture) + picture->rgba().size());
    }
}

// The copies of a picture shown at many sizes hold at most half what the
// picture does, the least recently drawn dropped first; they go with the picture.
TEST(ShrunkPicture, CopiesKeepWithinHalfThePictureAndGoWithIt)
{
    ImagePtr picture = quadrants(256);
    // The 64-point copy at scale 2 is a quarter of the picture: it fits with another.
    auto small = showing(picture, 30), large = showing(picture, 64);
    ViewRenderer::renderPixels(*small, kScale);
    ViewRenderer::renderPixels(*large, kScale);
    for (int frame = 0; frame < 3; ++frame) {
        ViewRenderer::renderPixels(*small, kScale);
        ViewRenderer::renderPixels(*large, kScale);
    }
    EXPECT_EQ(ImagePainter::shrunkCopiesMade(picture), 2) << "both kept";
    for (const double side : {60.0, 56.0, 52.0, 48.0})
        ViewRenderer::renderPixels(*showing(picture, side), kScale);
    EXPECT_EQ(ImagePainter::shrunkCopiesMade(picture), 6);
    EXPECT_LE(picture->heldBytes() - picture->rgba().size(), surfaceBytes(picture) * 3 / 2);
    auto last = showing(picture, 48);
    EXPECT_TRUE(near(at(ViewRenderer::renderPixels(*last, kScale), 36, 36), {255, 255, 255}));
    EXPECT_EQ(ImagePainter::shrunkCopiesMade(picture), 6) << "the one drawn last is kept";
    ViewRenderer::renderPixels(*large, kScale);
    EXPECT_EQ(ImagePainter::shrunkCopiesMade(picture), 7) << "one drawn long ago made room";

    const SurfaceRef copy = ImagePainter::shrunkSurface(picture, 60, 60);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(cairo_surface_get_reference_count(copy.get()), 2u) << "ours and the picture's";
    small.reset();
    large.reset();
    last.reset();
    picture.reset();
    EXPECT_EQ(cairo_surface_get_reference_count(copy.get()), 1u) << "dropped with the picture";
}
