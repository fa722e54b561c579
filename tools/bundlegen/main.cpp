// Draws the images of the app bundle (bars, tab icons, badges, buttons, guide
// pages, check boxes, chat bubbles, emoji) and writes the emoji tables, so that
// every screen finds a picture by name. Each image is written at scale 1
// ("name.png") and scale 2 ("name@2x.png").
//
//   hs_bundlegen <output folder>
#include <cairo.h>
#include <pango/pangocairo.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A colour with its channels and alpha from 0 to 1. The channels are not multiplied by the alpha,
// which is the form cairo's rgba calls take; the finished surface is where pixels become
// premultiplied. Alpha defaults to 1, so a colour is opaque unless told otherwise.
struct Rgb {
    double r, g, b, a = 1;
};

// Splits a 0xRRGGBB number by shifting and masking: hex(0x00C4B8) gives r = 0, g = 196 / 255 =
// 0.769 and b = 184 / 255 = 0.722. Bits above the lowest 24 are masked away, so alpha cannot be
// packed into the number and comes as the second argument.
Rgb hex(unsigned v, double a = 1)
{
    return {((v >> 16) & 0xff) / 255.0, ((v >> 8) & 0xff) / 255.0, (v & 0xff) / 255.0, a};
}

const Rgb kTeal = hex(0x00C4B8);
const Rgb kGrey = hex(0x8A8F99);
const Rgb kDark = hex(0x3C4048);
const Rgb kWhite = hex(0xFFFFFF);
const Rgb kRed = hex(0xE8412F);
const Rgb kBlue = hex(0x2F8BE0);

using Draw = std::function<void(cairo_t*, double w, double h)>;

// Set by main before the first picture is drawn; save, copyAsJpg and writeDictionary build their
// paths from it.
fs::path gOut;
// Counts PNG files as they are written, so a picture saved at both scales adds two. The ".jpg"
// copies and the dictionaries are not counted, and a name drawn twice counts both times.
int gWritten = 0;
// Raised by a failed picture, copy or dictionary. The run goes on after such a failure, and main
// turns a count above zero into exit status 1.
int gFailed = 0;

void setColor(cairo_t* cr, Rgb c)
{
    cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a);
}

// Cuts one ".png" or ".jpg" from the end, so that save can put "@2x" before the extension. The
// match is case-sensitive, and a name of just four characters is left whole, as nothing would
// remain of it. Other endings stay: "tab_unread_bg.9" keeps its ".9" and becomes
// "tab_unread_bg.9.png".
std::string baseName(const std::string& name)
{
    for (const char* ext : {".png", ".jpg"})
        if (name.size() > 4 && name.compare(name.size() - 4, 4, ext) == 0)
            return name.substr(0, name.size() - 4);
    return name;
}

// An opaque picture as RGB rows, unfiltered. The bundle's pictures are flat
// colours and soft gradients, which deflate packs as small without the row
// filters (a guide page: 26 KB against 30 KB), and an unfiltered picture
// decodes in about half the work, at every start of the program.
bool writeOpaquePng(const unsigned char* data, int w, int h, int stride, const fs::path& file)
{
    FILE* out = std::fopen(file.c_str(), "wb");
    if (!out)
        return false;
    // With no handlers passed, libpng answers an error by jumping back to the setjmp below, which
    // then yields a non-zero value and skips the writing block.
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // Made before the setjmp, so that a jump back out of libpng passes over no destructor and the
    // buffer is released on return.
    std::vector<unsigned char> row(std::size_t(w) * 3);
    // Turned true after the last libpng call that can jump. After an error it therefore still
    // holds the value it had at the setjmp, and the result is false.
    bool written = false;
    if (png && info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, out);
        png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
            PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // Restricts libpng to the "none" filter; left alone, it would pick filters by itself.
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            // Premultiplied by an alpha of one, a pixel's channels are its colour.
            const auto* pixels = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
            // A pixel is one 32-bit number, 0xAARRGGBB in the machine's own byte order, so
            // shifting finds the channels on any machine. 0xFF00C4B8 is stored as the bytes 00,
            // C4, B8; the cast to a byte drops the higher bits.
            for (int x = 0; x < w; ++x) {
                row[3 * std::size_t(x)] = static_cast<unsigned char>(pixels[x] >> 16);
                row[3 * std::size_t(x) + 1] = static_cast<unsigned char>(pixels[x] >> 8);
                row[3 * std::size_t(x) + 2] = static_cast<unsigned char>(pixels[x]);
            }
            png_write_row(png, row.data());
        }
        png_write_end(png, info);
        written = true;
    }
    // Reached after success and after a jump alike, so the libpng objects are freed on both ways.
    png_destroy_write_struct(&png, &info);
    // The file is closed first, whatever `written` says. Closing pushes out the buffered bytes, so
    // a disk that fills up at that moment also makes the result false.
    return std::fclose(out) == 0 && written;
}

// A picture without a transparent pixel is written without an alpha channel,
// so that its header tells the renderer it hides what lies beneath it.
cairo_status_t writePng(cairo_surface_t* s, const fs::path& file)
{
    // Cairo may hold drawing back; it must be flushed before the pixel memory is read directly.
    cairo_surface_flush(s);
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    // Looks for a pixel whose alpha is below 255 and stops at the first one. A single soft corner
    // pixel is enough to send the picture down the path that keeps alpha, while a full-size
    // gradient is read to its end.
    bool opaque = true;
    for (int y = 0; y < h && opaque; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(data + std::size_t(y) * std::size_t(stride));
        for (int x = 0; x < w && opaque; ++x)
            opaque = (row[x] >> 24) == 0xFF;
    }
    if (!opaque)
        return cairo_surface_write_to_png(s, file.c_str());
    return writeOpaquePng(data, w, h, stride, file) ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
}

void save(const std::string& name, double w, double h, const Draw& draw)
{
    const std::string base = baseName(name);
    for (int scale : {1, 2}) {
        cairo_surface_t* s = cairo_image_surface_create(
            CAIRO_FORMAT_ARGB32, int(std::lround(w * scale)), int(std::lround(h * scale)));
        cairo_t* cr = cairo_create(s);
        // The larger picture is drawn anew at double size and not enlarged from the small one, so
        // its edges and letters stay sharp. Line widths and text sizes grow with it.
        cairo_scale(cr, scale, scale);
        draw(cr, w, h);
        cairo_destroy(cr);
        const fs::path file = gOut / (base + (scale == 2 ? "@2x" : "") + ".png");
        fs::create_directories(file.parent_path()); // names inside a ".bundle" folder
        if (writePng(s, file) == CAIRO_STATUS_SUCCESS)
            ++gWritten;
        else
            ++gFailed, std::fprintf(stderr, "cannot write %s\n", file.c_str());
        cairo_surface_destroy(s);
    }
}

// Pictures the code names with ".jpg": the PNG files copied under that name
// (pictures are read by their content, not their name).
void copyAsJpg(const std::string& name)
{
    for (const char* scale : {"", "@2x"}) {
        std::error_code copied;
        fs::copy_file(gOut / (name + scale + ".png"), gOut / (name + scale + ".jpg"),
            fs::copy_options::overwrite_existing, copied);
        if (copied)
            ++gFailed;
    }
}

// Adds a closed rounded rectangle to the current path and paints nothing; the caller then fills,
// strokes or clips it. The four quarter arcs run clockwise from the top right corner, and cairo
// joins the end of one to the start of the next with a straight side.
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    // A radius above half the shorter side would make the arcs overlap. Callers can thus ask for
    // too much and get round ends: a 20 x 19 body with radius 10 is drawn with 9.5.
    r = std::min({r, w / 2, h / 2});
    // Without a new sub-path cairo would draw a line from the current point to the first arc.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

// Paints the whole w x h area from `top` at y = 0 to `bottom` at y = h, inside the clip if one is
// set. The gradient stays the context's source afterwards, so a caller sets its own colour before
// drawing anything else.
void verticalGradient(cairo_t* cr, double w, double h, Rgb top, Rgb bottom)
{
    cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
    cairo_pattern_add_color_stop_rgba(p, 1, bottom.r, bottom.g, bottom.b, bottom.a);
    cairo_set_source(cr, p);
    cairo_rectangle(cr, 0, 0, w, h);
    cairo_fill(cr);
    // Gives up this function's reference; the context holds its own for as long as the pattern is
    // its source.
    cairo_pattern_destroy(p);
}

// Mixes a colour towards white for a positive `f` and towards black for a negative one, in the
// range -1 to 1, and keeps the alpha. For a channel of 0.2, f = 0.9 gives 0.2 + 0.8 * 0.9 = 0.92;
// for 0.769, f = -0.2 gives 0.769 * 0.8 = 0.615.
Rgb shade(Rgb c, double f)
{
    auto m = [f](double v) { return f >= 0 ? v + (1 - v) * f : v * (1 + f); };
    return {m(c.r), m(c.g), m(c.b), c.a};
}

// Draws one text with its middle at (cx, cy). `size` is in the units of the current transform,
// points in a picture from save, so callers that moved into a unit box for a shape have to restore
// the context before they write text.
void text(cairo_t* cr, const std::string& s, double size, Rgb color, double cx, double cy, bool bold = false,
    const char* family = "WenQuanYi Micro Hei")
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, family);
    pango_font_description_set_weight(desc, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // The absolute size takes no account of a screen resolution, so the letters come out equally
    // large on any machine.
    pango_font_description_set_absolute_size(desc, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    // The layout has copied the description, so it can be freed here.
    pango_font_description_free(desc);
    pango_layout_set_text(layout, s.c_str(), -1);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    setColor(cr, color);
    // Pango places a layout by its top left corner, so half the size is taken off. The logical box
    // is used and not the inked one: it depends on the font's line height, so labels of one size
    // sit at one height whatever their characters. A box 60 wide centred on 160 starts at 130.
    cairo_move_to(cr, cx - logical.width / 2.0, cy - logical.height / 2.0);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
}

// ---- Icon shapes, drawn in a unit box (0..1) scaled to the image ----

using Shape = std::function<void(cairo_t*)>;

// Strokes the current path with round ends and joints, and uses the path up. The width is in the
// units of the current transform: 0.1 inside a 24-point unit box becomes 2.4 points, so an icon's
// lines keep their proportion at any size.
void stroke(cairo_t* cr, double width)
{
    cairo_set_line_width(cr, width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

struct Point {
    double x, y;
};

// Open lines, each through its list of points, stroked `width` wide.
Shape lines(std::vector<std::vector<Point>> paths, double width)
{
    // The points move into the returned function, which owns them from then on, so a shape can be
    // kept as a constant. Each list needs at least one point, because its first is read without a
    // test. One stroke paints the lists together, so where lines cross, a translucent colour is
    // not laid on twice.
    return [paths = std::move(paths), width](cairo_t* cr) {
        for (const auto& points : paths) {
            cairo_move_to(cr, points.front().x, points.front().y);
            for (size_t i = 1; i < points.size(); ++i)
                cairo_line_to(cr, points[i].x, points[i].y);
        }
        stroke(cr, width);
    };
}

Shape polyline(std::vector<Point> points, double width)
{
    return lines({std::move(points)}, width);
}

// Shapes use x to the right and y downwards, from 0 to 1. The left and right chevrons mirror each
// other about x = 0.5 (0.62 against 0.38, 0.35 against 0.65), so a change to one belongs in the
// other too.
const Shape chevronLeft = polyline({{0.62, 0.2}, {0.35, 0.5}, {0.62, 0.8}}, 0.1);
const Shape chevronRight = polyline({{0.38, 0.2}, {0.65, 0.5}, {0.38, 0.8}}, 0.1);
const Shape chevronDown = polyline({{0.2, 0.38}, {0.5, 0.65}, {0.8, 0.38}}, 0.1);
const Shape chevronUp = polyline({{0.2, 0.62}, {0.5, 0.35}, {0.8, 0.62}}, 0.1);
const Shape check = polyline({{0.2, 0.52}, {0.42, 0.74}, {0.82, 0.28}}, 0.11);
const Shape cross = lines({{{0.25, 0.25}, {0.75, 0.75}}, {{0.75, 0.25}, {0.25, 0.75}}}, 0.1);
const Shape plus = lines({{{0.5, 0.2}, {0.5, 0.8}}, {{0.2, 0.5}, {0.8, 0.5}}}, 0.1);
const Shape dot = [](cairo_t* cr) {
    cairo_arc(cr, 0.5, 0.5, 0.45, 0, 2 * M_PI);
    cairo_fill(cr);
};
// The line reaches 0.42 + 0.04 = 0.46 from the middle, so the ring stays inside its box even when
// a caller scales it to the full image.
const Shape ring = [](cairo_t* cr) {
    cairo_arc(cr, 0.5, 0.5, 0.42, 0, 2 * M_PI);
    stroke(cr, 0.08);
};
// Five points made of ten corners, 36 degrees apart, with radius 0.45 for even corners and 0.2 for
// odd ones. The first angle, -90 degrees, is straight up as y runs downwards. The centre sits at y
// = 0.53 because a star reaches less far down than up: its top is at 0.08 and its lowest points
// near 0.89.
const Shape star = [](cairo_t* cr) {
    for (int i = 0; i < 10; ++i) {
        const double a = -M_PI / 2 + i * M_PI / 5;
        const double r = i % 2 ? 0.2 : 0.45;
        if (i == 0)
            cairo_move_to(cr, 0.5 + r * std::cos(a), 0.53 + r * std::sin(a));
        else
            cairo_line_to(cr, 0.5 + r * std::cos(a), 0.53 + r * std::sin(a));
    }
    cairo_close_path(cr);
    cairo_fill(cr);
};
// Roof and walls are two open lines in one stroke. The door is filled separately, and its foot at
// 0.6 + 0.26 = 0.86 meets the ground line.
const Shape house = [](cairo_t* cr) {
    cairo_move_to(cr, 0.1, 0.5);
    cairo_line_to(cr, 0.5, 0.12);
    cairo_line_to(cr, 0.9, 0.5);
    cairo_move_to(cr, 0.22, 0.42);
    cairo_line_to(cr, 0.22, 0.86);
    cairo_line_to(cr, 0.78, 0.86);
    cairo_line_to(cr, 0.78, 0.42);
    stroke(cr, 0.08);
    cairo_rectangle(cr, 0.42, 0.6, 0.16, 0.26);
    cairo_fill(cr);
};
// The head is a full circle, the shoulders the upper half of a larger one: angles from pi to 2 pi
// lie above the centre, and the fill closes them along y = 0.92. Each part is filled on its own,
// since an arc added to an unfinished path would be tied to it by a line.
const Shape person = [](cairo_t* cr) {
    cairo_arc(cr, 0.5, 0.32, 0.17, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 0.5, 0.92, 0.36, M_PI, 2 * M_PI);
    cairo_fill(cr);
};
// Two figures in the manner of `person`, the second smaller and with its shoulders ending higher,
// at 0.78 against 0.9, so it seems to stand behind. Both have one colour and run together where
// they overlap.
const Shape people = [](cairo_t* cr) {
    cairo_arc(cr, 0.36, 0.36, 0.14, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 0.36, 0.9, 0.27, M_PI, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 0.68, 0.3, 0.12, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 0.7, 0.78, 0.22, M_PI, 2 * M_PI);
    cairo_fill(cr);
};
// One unbroken line: from the top of the spine round the left page, along the bottom, up the right
// page and back, then down the spine, so the middle is drawn once.
const Shape book = [](cairo_t* cr) {
    cairo_move_to(cr, 0.5, 0.25);
    cairo_curve_to(cr, 0.38, 0.16, 0.2, 0.16, 0.1, 0.2);
    cairo_line_to(cr, 0.1, 0.82);
    cairo_curve_to(cr, 0.2, 0.78, 0.38, 0.78, 0.5, 0.86);
    cairo_curve_to(cr, 0.62, 0.78, 0.8, 0.78, 0.9, 0.82);
    cairo_line_to(cr, 0.9, 0.2);
    cairo_curve_to(cr, 0.8, 0.16, 0.62, 0.16, 0.5, 0.25);
    cairo_line_to(cr, 0.5, 0.86);
    stroke(cr, 0.07);
};
const Shape bubble = [](cairo_t* cr) {
    roundRect(cr, 0.1, 0.15, 0.8, 0.56, 0.16);
    cairo_move_to(cr, 0.3, 0.7);
    cairo_line_to(cr, 0.24, 0.9);
    cairo_line_to(cr, 0.46, 0.7);
    cairo_fill(cr);
};
const Shape camera = [](cairo_t* cr) {
    roundRect(cr, 0.08, 0.28, 0.84, 0.56, 0.08);
    cairo_rectangle(cr, 0.34, 0.18, 0.32, 0.12);
    cairo_fill(cr);
    // The lens is erased and not painted, so whatever lies under the icon shows through. On a disc
    // or a guide page the hole goes through the background as well, which leaves transparent
    // pixels and makes writePng keep the alpha channel.
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_arc(cr, 0.5, 0.56, 0.17, 0, 2 * M_PI);
    cairo_fill(cr);
    // The operator belongs to the context and would otherwise keep erasing in later drawing.
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
};
const Shape picture = [](cairo_t* cr) {
    roundRect(cr, 0.1, 0.18, 0.8, 0.64, 0.06);
    stroke(cr, 0.07);
    cairo_move_to(cr, 0.16, 0.76);
    cairo_line_to(cr, 0.4, 0.46);
    cairo_line_to(cr, 0.56, 0.64);
    cairo_line_to(cr, 0.68, 0.52);
    cairo_line_to(cr, 0.84, 0.76);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_arc(cr, 0.68, 0.34, 0.07, 0, 2 * M_PI);
    cairo_fill(cr);
};
// With y running downwards, the arc from 0.15 pi to 0.85 pi is the lower part of its circle, which
// gives the smile.
const Shape smile = [](cairo_t* cr) {
    cairo_arc(cr, 0.5, 0.5, 0.4, 0, 2 * M_PI);
    stroke(cr, 0.07);
    cairo_arc(cr, 0.36, 0.42, 0.05, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 0.64, 0.42, 0.05, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_arc(cr, 0.5, 0.52, 0.2, 0.15 * M_PI, 0.85 * M_PI);
    stroke(cr, 0.06);
};
// The corner radius 0.12 is half the body's width, so its ends are round. The cradle is the lower
// half of a circle, whose lowest point 0.45 + 0.24 = 0.69 is where the stand begins.
const Shape mic = [](cairo_t* cr) {
    roundRect(cr, 0.38, 0.12, 0.24, 0.46, 0.12);
    cairo_fill(cr);
    cairo_arc(cr, 0.5, 0.45, 0.24, 0, M_PI);
    cairo_move_to(cr, 0.5, 0.69);
    cairo_line_to(cr, 0.5, 0.86);
    stroke(cr, 0.06);
};
const Shape keyboard = [](cairo_t* cr) {
    roundRect(cr, 0.08, 0.25, 0.84, 0.5, 0.08);
    stroke(cr, 0.06);
    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 5; ++col)
            cairo_rectangle(cr, 0.18 + col * 0.13, 0.34 + row * 0.13, 0.07, 0.07);
    cairo_rectangle(cr, 0.3, 0.6, 0.4, 0.06);
    cairo_fill(cr);
};
// Moving to (0.63, 0.63) starts the handle afresh; without it a line would run from the end of the
// circle. That point is 0.28 from the lens's centre, just outside its radius of 0.27.
const Shape magnifier = [](cairo_t* cr) {
    cairo_arc(cr, 0.43, 0.43, 0.27, 0, 2 * M_PI);
    cairo_move_to(cr, 0.63, 0.63);
    cairo_line_to(cr, 0.86, 0.86);
    stroke(cr, 0.08);
};
// Adds a sign centred on the lens at (0.43, 0.43): the flat stroke for both cases, and the upright
// one for the plus.
Shape magnifierWith(bool plusSign)
{
    return [plusSign](cairo_t* cr) {
        magnifier(cr);
        cairo_move_to(cr, 0.31, 0.43);
        cairo_line_to(cr, 0.55, 0.43);
        if (plusSign) {
            cairo_move_to(cr, 0.43, 0.31);
            cairo_line_to(cr, 0.43, 0.55);
        }
        stroke(cr, 0.06);
    };
}
// One drawing serves both directions. For the left one the box is mirrored first, x becoming 1 -
// x, so the arrow head's corner at 0.32 lands at 0.68. The mirroring stays in the context, which
// is fine as the shape is the last thing an icon draws.
Shape rotate(bool left)
{
    return [left](cairo_t* cr) {
        if (left) {
            cairo_translate(cr, 1, 0);
            cairo_scale(cr, -1, 1);
        }
        cairo_arc(cr, 0.5, 0.52, 0.3, -0.6 * M_PI, 0.9 * M_PI);
        stroke(cr, 0.08);
        cairo_move_to(cr, 0.32, 0.12);
        cairo_line_to(cr, 0.46, 0.28);
        cairo_line_to(cr, 0.28, 0.36);
        cairo_close_path(cr);
        cairo_fill(cr);
    };
}
const Shape trash
    = lines({{{0.18, 0.26}, {0.82, 0.26}}, {{0.4, 0.26}, {0.42, 0.14}, {0.58, 0.14}, {0.6, 0.26}},
                {{0.26, 0.3}, {0.3, 0.86}, {0.7, 0.86}, {0.74, 0.3}}},
        0.07);
const Shape envelope = [](cairo_t* cr) {
    cairo_rectangle(cr, 0.1, 0.25, 0.8, 0.52);
    cairo_move_to(cr, 0.1, 0.25);
    cairo_line_to(cr, 0.5, 0.55);
    cairo_line_to(cr, 0.9, 0.25);
    stroke(cr, 0.07);
};
const Shape pencil = [](cairo_t* cr) {
    cairo_move_to(cr, 0.2, 0.8);
    cairo_line_to(cr, 0.25, 0.62);
    cairo_line_to(cr, 0.68, 0.19);
    cairo_line_to(cr, 0.81, 0.32);
    cairo_line_to(cr, 0.38, 0.75);
    cairo_close_path(cr);
    stroke(cr, 0.07);
};
const Shape clock = [](cairo_t* cr) {
    cairo_arc(cr, 0.5, 0.5, 0.38, 0, 2 * M_PI);
    cairo_move_to(cr, 0.5, 0.28);
    cairo_line_to(cr, 0.5, 0.5);
    cairo_line_to(cr, 0.66, 0.6);
    stroke(cr, 0.07);
};
// Each dot is filled before the next is begun, or a line would join the circles.
const Shape dots = [](cairo_t* cr) {
    for (int i = 0; i < 3; ++i)
        cairo_arc(cr, 0.25 + i * 0.25, 0.5, 0.07, 0, 2 * M_PI), cairo_fill(cr);
};
// Larger dots set further apart, covering 0.12 to 0.88 of the width where `dots` covers 0.18 to
// 0.82.
const Shape boldDots = [](cairo_t* cr) {
    for (int i = 0; i < 3; ++i)
        cairo_arc(cr, 0.22 + i * 0.28, 0.5, 0.1, 0, 2 * M_PI), cairo_fill(cr);
};
const Shape arrowUp = lines({{{0.5, 0.85}, {0.5, 0.18}}, {{0.25, 0.42}, {0.5, 0.17}, {0.75, 0.42}}}, 0.09);
// Out of the tray: the outbox.
const Shape upload = lines(
    {{{0.5, 0.66}, {0.5, 0.14}}, {{0.28, 0.36}, {0.5, 0.14}, {0.72, 0.36}}, {{0.16, 0.84}, {0.84, 0.84}}},
    0.08);
const Shape download = lines(
    {{{0.5, 0.14}, {0.5, 0.66}}, {{0.28, 0.44}, {0.5, 0.66}, {0.72, 0.44}}, {{0.16, 0.84}, {0.84, 0.84}}},
    0.08);
const Shape backspace = [](cairo_t* cr) {
    cairo_move_to(cr, 0.08, 0.5);
    cairo_line_to(cr, 0.3, 0.24);
    cairo_line_to(cr, 0.9, 0.24);
    cairo_line_to(cr, 0.9, 0.76);
    cairo_line_to(cr, 0.3, 0.76);
    cairo_close_path(cr);
    cairo_move_to(cr, 0.46, 0.38);
    cairo_line_to(cr, 0.7, 0.62);
    cairo_move_to(cr, 0.7, 0.38);
    cairo_line_to(cr, 0.46, 0.62);
    stroke(cr, 0.06);
};
const Shape corner = polyline({{0.1, 0.9}, {0.1, 0.1}, {0.9, 0.1}}, 0.16);

// An icon: a shape in one colour, centred in a square of the image's smaller side.
void icon(const std::string& name, double w, double h, const Shape& shape, Rgb color, double inset = 0.1)
{
    // `inset` is the share left free at each edge of the square. With 30 x 30 and 0.12 the shape
    // gets 30 * 0.76 = 22.8 points and starts 3.6 in. An oblong image uses its shorter side: 10 x
    // 7 with no inset gives a 7-point box starting at x = 1.5. The box is a guide and not a clip,
    // so a shape may draw past it.
    save(name, w, h, [&](cairo_t* cr, double W, double H) {
        const double side = std::min(W, H) * (1 - 2 * inset);
        cairo_translate(cr, (W - side) / 2, (H - side) / 2);
        cairo_scale(cr, side, side);
        setColor(cr, color);
        shape(cr);
    });
}

// A round or rounded-rectangle disc with an optional shape on it.
void disc(const std::string& name, double w, double h, Rgb fill, const Shape* shape = nullptr,
    Rgb ink = kWhite, double radius = -1)
{
    save(name, w, h, [&](cairo_t* cr, double W, double H) {
        setColor(cr, fill);
        // A negative radius, the default, asks for fully round ends: a circle in a square image.
        // Others give a rounded square. The body keeps half a point free all round.
        roundRect(cr, 0.5, 0.5, W - 1, H - 1, radius < 0 ? std::min(W, H) / 2 : radius);
        cairo_fill(cr);
        // Without a shape the plain disc is the picture. Otherwise the shape's box is 0.7 of the
        // shorter side, centred: 19.6 points starting at 4.2 in a 28-point disc. The transform is
        // changed after the body is filled, since the body is given in points. The pointer is used
        // during the call and not kept.
        if (shape) {
            const double side = std::min(W, H) * 0.7;
            cairo_translate(cr, (W - side) / 2, (H - side) / 2);
            cairo_scale(cr, side, side);
            setColor(cr, ink);
            (*shape)(cr);
        }
    });
}

// A background strip with a line along its bottom edge. The line is half a point high, which is
// one full pixel row at scale 2 and a half-strength row at scale 1. With opaque colours the
// picture has no transparent pixel and is written without alpha.
void bar(const std::string& name, double w, double h, Rgb top, Rgb bottom, Rgb line)
{
    save(name, w, h, [&](cairo_t* cr, double W, double H) {
        verticalGradient(cr, W, H, top, bottom);
        setColor(cr, line);
        cairo_rectangle(cr, 0, H - 0.5, W, 0.5);
        cairo_fill(cr);
    });
}

// A rounded button face, stretchable: keep the corners as caps.
void buttonFace(const std::string& name, double w, double h, Rgb fill, Rgb border, double radius)
{
    save(name, w, h, [&](cairo_t* cr, double W, double H) {
        // Set in by half a point, so that the 1-point border, which lies half on each side of the
        // path, stays wholly inside the image.
        roundRect(cr, 0.5, 0.5, W - 1, H - 1, radius);
        cairo_pattern_t* p = cairo_pattern_create_linear(0, 0, 0, H);
        // The face runs from a slightly lighter tone at the top to the given colour at the bottom;
        // shade keeps the alpha, so a translucent button stays translucent.
        Rgb top = shade(fill, 0.12);
        cairo_pattern_add_color_stop_rgba(p, 0, top.r, top.g, top.b, top.a);
        cairo_pattern_add_color_stop_rgba(p, 1, fill.r, fill.g, fill.b, fill.a);
        cairo_set_source(cr, p);
        // Keeps the path after filling, so the border follows the same outline.
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(p);
        setColor(cr, border);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
}

// A chat bubble with its tail on the left (from others) or the right (own).
void chatBubble(const std::string& name, bool own, Rgb fill, Rgb border)
{
    save(name, 40, 40, [&](cairo_t* cr, double W, double H) {
        // The bubble below is drawn with its tail on the left. For the user's own messages the
        // picture is mirrored first, x becoming 40 - x, so the tail's tip at 0.5 lands at 39.5.
        if (own) {
            cairo_translate(cr, W, 0);
            cairo_scale(cr, -1, 1);
        }
        roundRect(cr, 6.5, 0.5, W - 7, H - 1, 8);
        cairo_move_to(cr, 7, 12);
        cairo_line_to(cr, 0.5, 16);
        cairo_line_to(cr, 7, 20);
        cairo_close_path(cr);
        setColor(cr, fill);
        cairo_fill_preserve(cr);
        setColor(cr, border);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        // One outline: the body's edge and the tail's base, stroked across the
        // joint, are painted over, so the tail grows out of the bubble.
        setColor(cr, fill);
        // Covers x from 5.5 to 8.5, which takes in the body's edge at 6.5 and the tail's base at
        // 7. Its height, 13 to 19, stays between the corners of the base at 12 and 20.
        cairo_rectangle(cr, 5.5, 13, 3, 6);
        cairo_fill(cr);
    });
}

void guidePage(const std::string& name, Rgb top, Rgb bottom, const Shape& shape, const std::string& title,
    const std::string& subtitle, double height = 568)
{
    // The contents hang from the top at fixed heights: the pale circle round y = 210, the shape in
    // a 140-point box about the same centre (140 to 280), the title at 380 and the subtitle at
    // 420. A height of 550 in place of 568 just shortens the gradient and the room below.
    save(name, 320, height, [&](cairo_t* cr, double W, double H) {
        verticalGradient(cr, W, H, top, bottom);
        setColor(cr, hex(0xFFFFFF, 0.18));
        cairo_arc(cr, W / 2, 210, 110, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_save(cr);
        cairo_translate(cr, W / 2 - 70, 140);
        cairo_scale(cr, 140, 140);
        setColor(cr, kWhite);
        shape(cr);
        // Leaves the 140-point unit box again; the texts' sizes and places are in points and would
        // be far outside the picture otherwise.
        cairo_restore(cr);
        text(cr, title, 28, kWhite, W / 2, 380, true);
        text(cr, subtitle, 15, hex(0xFFFFFF, 0.85), W / 2, 420);
    });
}

void avatar(const std::string& name, Rgb back)
{
    // A white figure on a plain square. The square is filled to its corners, so nothing is
    // transparent and any rounding is left to the screen. The figure's box is 42 wide and 49.2
    // high, so `person` comes out a little taller than in an icon.
    save(name, 60, 60, [&](cairo_t* cr, double W, double H) {
        setColor(cr, back);
        cairo_rectangle(cr, 0, 0, W, H);
        cairo_fill(cr);
        cairo_translate(cr, W * 0.15, H * 0.18);
        cairo_scale(cr, W * 0.7, H * 0.82);
        setColor(cr, kWhite);
        person(cr);
    });
}

void placeholderPicture(const std::string& name, double w, double h)
{
    // A pale grey field with the picture shape at half the shorter side: in 86 x 64 a 32-point box
    // starting at (27, 16). The field fills the image, so the file has no alpha.
    save(name, w, h, [&](cairo_t* cr, double W, double H) {
        setColor(cr, hex(0xE6E8EC));
        cairo_rectangle(cr, 0, 0, W, H);
        cairo_fill(cr);
        const double side = std::min(W, H) * 0.5;
        cairo_translate(cr, (W - side) / 2, (H - side) / 2);
        cairo_scale(cr, side, side);
        setColor(cr, hex(0xB4B9C2));
        picture(cr);
    });
}

// ---- Emoji ----

struct Emoji {
    const char* code; // as stored in texts
    const char* glyph; // the picture, from the colour emoji font
};

// Position k in this table has the token "[%03d]" of k + 1.
const Emoji kEmoji[] = {
    {"微笑", "🙂"},
    {"撇嘴", "😒"},
    {"色", "😍"},
    {"发呆", "😳"},
    {"得意", "😎"},
    {"流泪", "😢"},
    {"害羞", "😊"},
    {"闭嘴", "🤐"},
    {"睡", "😴"},
    {"大哭", "😭"},
    {"尴尬", "😅"},
    {"发怒", "😡"},
    {"调皮", "😜"},
    {"呲牙", "😁"},
    {"惊讶", "😮"},
    {"难过", "😞"},
    {"冷汗", "😓"},
    {"抓狂", "😩"},
    {"吐", "🤮"},
    {"偷笑", "🤭"},
    {"可爱", "🥰"},
    {"白眼", "🙄"},
    {"傲慢", "😤"},
    {"困", "😪"},
    {"惊恐", "😱"},
    {"流汗", "😥"},
    {"憨笑", "😄"},
    {"大兵", "💂"},
    {"奋斗", "💪"},
    {"咒骂", "🤬"},
    {"疑问", "🤔"},
    {"嘘", "🤫"},
    {"晕", "😵"},
    {"衰", "😣"},
    {"骷髅", "💀"},
    {"再见", "👋"},
    {"擦汗", "😰"},
    {"喷嚏", "🤧"},
    {"鼓掌", "👏"},
    {"坏笑", "😏"},
    {"哈欠", "🥱"},
    {"鄙视", "🤨"},
    {"委屈", "🥺"},
    {"快哭了", "😿"},
    {"阴险", "😈"},
    {"亲亲", "😘"},
    {"吓", "😨"},
    {"可怜", "😔"},
    {"拥抱", "🤗"},
    {"月亮", "🌙"},
    {"太阳", "🌞"},
    {"咖啡", "☕"},
    {"蛋糕", "🎂"},
    {"玫瑰", "🌹"},
    {"凋谢", "🥀"},
    {"爱心", "💖"},
    {"心碎", "💔"},
    {"礼物", "🎁"},
    {"强", "👍"},
    {"弱", "👎"},
    {"握手", "🤝"},
    {"胜利", "✌️"},
    {"抱拳", "🙏"},
    {"指向", "👉"},
    {"拳头", "👊"},
    {"OK", "👌"},
    {"爱你", "🤟"},
    {"不要", "🙅"},
    {"猪头", "🐷"},
    {"足球", "⚽"},
    {"篮球", "🏀"},
    {"西瓜", "🍉"},
    {"啤酒", "🍺"},
    {"米饭", "🍚"},
    {"炸弹", "💣"},
    {"便便", "💩"},
    {"闪电", "⚡"},
    {"菜刀", "🔪"},
    {"瓢虫", "🐞"},
    {"红包", "🧧"},
    {"鞭炮", "🧨"},
    {"灯笼", "🏮"},
    {"书本", "📚"},
    {"作业", "📝"},
    {"星星", "⭐"},
};

// The token for a table position, padded to three digits: token(0) is "[001]" and token(9) is
// "[010]". It names the picture file and stands in the dictionaries as well, so an entry put into
// the middle of the table renumbers those after it; a new one at the end leaves the others as they
// are.
std::string token(std::size_t index)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "[%03zu]", index + 1);
    return buf;
}

// Draws one glyph from a colour font, which brings its own colours, so no source colour is set.
void emojiPicture(const std::string& name, const char* glyph)
{
    save(name, 24, 24, [&](cairo_t* cr, double W, double H) {
        PangoLayout* layout = pango_cairo_create_layout(cr);
        PangoFontDescription* desc = pango_font_description_from_string("Noto Color Emoji");
        pango_font_description_set_absolute_size(desc, 19 * PANGO_SCALE);
        pango_layout_set_font_description(layout, desc);
        pango_font_description_free(desc);
        pango_layout_set_text(layout, glyph, -1);
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        // Centres the inked part, unlike `text`, so uneven room round a glyph does not push it
        // aside. The extents are in Pango units and keep their fractions. With ink 20 wide
        // starting at 2, x is (24 - 20) / 2 - 2 = 0, and the ink covers 2 to 22.
        const double x = (W - double(ink.width) / PANGO_SCALE) / 2 - double(ink.x) / PANGO_SCALE;
        const double y = (H - double(ink.height) / PANGO_SCALE) / 2 - double(ink.y) / PANGO_SCALE;
        cairo_move_to(cr, x, y);
        pango_cairo_show_layout(cr, layout);
        g_object_unref(layout);
    });
}

// Replaces the characters that would be read as markup between two tags. A single pass over the
// input means the "&" of a replacement is not escaped again: "a<b" gives "a&lt;b". Quotes may
// stay, as the text is not put into attributes, and the bytes of a UTF-8 character never equal one
// of the three.
std::string xmlEscape(const std::string& s)
{
    std::string out;
    for (char c : s) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

// Writes the pairs as one flat property list of strings, in the order given. Keys are not
// compared, so a caller has to pass each key once.
void writeDictionary(const std::string& name, const std::vector<std::pair<std::string, std::string>>& entries)
{
    std::ofstream out(gOut / name);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [key, value] : entries)
        out << "\t<key>" << xmlEscape(key) << "</key>\n\t<string>" << xmlEscape(value) << "</string>\n";
    out << "</dict>\n</plist>\n";
    // The stream stays in its failed state once something goes wrong, so this one test also covers
    // a file that could not be opened.
    if (!out)
        ++gFailed, std::fprintf(stderr, "cannot write %s\n", name.c_str());
}

// Builds both tables and the pictures in one pass, so they agree on the numbering. The first entry
// gives "[微笑]" to "[001]" in one table, "[001]" to "微笑" in the other, and the picture "[001].png".
void emoji()
{
    std::vector<std::pair<std::string, std::string>> codes, texts;
    for (std::size_t i = 0; i < std::size(kEmoji); ++i) {
        const std::string t = token(i);
        codes.emplace_back(std::string("[") + kEmoji[i].code + "]", t);
        texts.emplace_back(t, kEmoji[i].code);
        emojiPicture(t, kEmoji[i].glyph);
    }
    // Code to token, and token to its describing text.
    writeDictionary("EmojList.plist", codes);
    writeDictionary("emojitable.plist", texts);
}

// The older chat screen and its contacts list: the received bubble (stretched
// with caps of 20 left and 14 top), the avatar placeholder, the two halves of the
// contacts' tab bar, and the emotion table "(#name)" to the emoji pictures.
void olderChat()
{
    // The body starts at x = 8.5 to leave room for the tail, whose tip is at the left edge. Drawn
    // for one side and without mirroring, as this picture is for received messages.
    save("bubble.png", 44, 32, [](cairo_t* cr, double W, double H) {
        roundRect(cr, 8.5, 0.5, W - 9, H - 1, 9);
        // The tail in the bottom part, which does not stretch: it points at the avatar below.
        cairo_move_to(cr, 9, 18);
        cairo_line_to(cr, 0.5, 25);
        cairo_line_to(cr, 9, 27);
        cairo_close_path(cr);
        setColor(cr, kWhite);
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xC8CCD2));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
    avatar("avatar1_bg.png", hex(0xC9CED6));
    for (bool left : {true, false}) {
        for (bool selected : {true, false}) {
            const std::string name = std::string("bottombar_") + (left ? "left" : "right")
                + (selected ? "_selected.png" : "_normal.png");
            // The left half is drawn; the right one is its mirror image, x becoming 150 - x, so
            // the rounded corners are on the outside in both.
            save(name, 150, 34, [left, selected](cairo_t* cr, double W, double H) {
                if (!left) {
                    cairo_translate(cr, W, 0);
                    cairo_scale(cr, -1, 1);
                }
                // Rounded on the outer side only: the two halves meet in the middle.
                const double r = 8;
                cairo_new_sub_path(cr);
                // The inner side lies exactly on the image's edge, so half of its 1-point border
                // is cut off. Two halves placed side by side show half a point each, together a
                // line as wide as the outer one.
                cairo_move_to(cr, W, 0.5);
                cairo_line_to(cr, W, H - 0.5);
                cairo_arc(cr, 0.5 + r, H - 0.5 - r, r, M_PI / 2, M_PI);
                cairo_arc(cr, 0.5 + r, 0.5 + r, r, M_PI, 3 * M_PI / 2);
                cairo_close_path(cr);
                setColor(cr, selected ? kTeal : hex(0xE9EAED));
                cairo_fill_preserve(cr);
                setColor(cr, selected ? shade(kTeal, -0.2) : hex(0xB4B9C2));
                cairo_set_line_width(cr, 1);
                cairo_stroke(cr);
            });
        }
    }
    // The same tokens under another spelling, "(#微笑)" to "[001]". The pictures themselves are made
    // by `emoji`; here the table alone is written.
    std::vector<std::pair<std::string, std::string>> emotions;
    for (std::size_t i = 0; i < std::size(kEmoji); ++i)
        emotions.emplace_back(std::string("(#") + kEmoji[i].code + ")", token(i));
    writeDictionary("IMEmotion.plist", emotions);
}

// ---- The images by name ----

void skins()
{
    // One base colour per skin, from which the parts below are derived by shading. The file names
    // count from 1 and the array from 0, hence n - 1.
    const Rgb skin[] = {hex(0x2F8BE0), hex(0xF2A81D), hex(0x2DB36A)};
    for (int n = 1; n <= 3; ++n) {
        const Rgb c = skin[n - 1];
        const std::string k = std::to_string(n);
        // Flat, so that the part behind the status bar meets the bar without a seam.
        bar("iOS7NavBk" + k, 320, 64, c, c, shade(c, -0.3));
        // Tab parts use tints of the skin's colour: 0.9 of the way to white for the bar's top, 0.8
        // for its bottom. The "_p" button face is the stronger tint of the pair, 0.5 against 0.85.
        bar("tab_bg" + k, 320, 50, shade(c, 0.9), shade(c, 0.8), shade(c, 0.5));
        bar("tab_title" + k, 320, 30, shade(c, 0.2), c, shade(c, -0.2));
        buttonFace("tab_btbg_n" + k, 64, 50, shade(c, 0.85), shade(c, 0.6), 4);
        buttonFace("tab_btbg_p" + k, 64, 50, shade(c, 0.5), shade(c, 0.2), 4);
        // The chooser's sample and check mark of each skin.
        disc("skin_sample" + k, 80, 120, c, nullptr, kWhite, 8);
    }
    disc("skin_check", 24, 24, kTeal, &check);
    // The me tab's theme rows: a swatch of each skin's bar colour.
    const char* swatches[] = {"skin_blue.png", "skin_yellow.png", "skin_black.png"};
    // The colour goes by position and not by the word in the file name, so the third swatch has
    // the third skin's colour.
    for (int n = 0; n < 3; ++n)
        disc(swatches[n], 40, 40, skin[n], nullptr, kWhite, 6);
}

void tabs()
{
    struct Tab {
        const char* normal;
        const char* selected;
        const Shape* shape;
    };
    const Tab tabs[] = {
        {"main_tab_home_act_nor.png", "main_tab_home_act_sel.png", &star},
        {"main_tab_home_school_interact_n1.png", "main_tab_home_school_interact_p1.png", &bubble},
        {"main_tab_class_space_n.png", "main_tab_class_space_p.png", &people},
        {"main_tab_study_space_n.png", "main_tab_study_space_p.png", &book},
        {"main_tab_personal_setting_n.png", "main_tab_personal_setting_p.png", &person},
    };
    // A tab's two states share one shape and differ in colour, grey at rest and teal when
    // selected, so the icon does not shift when it changes.
    for (const auto& t : tabs) {
        icon(t.normal, 30, 30, *t.shape, kGrey, 0.12);
        icon(t.selected, 30, 30, *t.shape, kTeal, 0.12);
    }
    // The older shells' tab items and bottom bar buttons.
    const Shape* older[] = {&bubble, &people, &book, &envelope, &person};
    for (int i = 1; i <= 5; ++i) {
        char name[32];
        // "%.2d" pads to two digits, which gives "SlideBarItem01.png" to "SlideBarItem05.png".
        std::snprintf(name, sizeof name, "SlideBarItem%.2d.png", i);
        icon(name, 30, 30, *older[i - 1], kGrey, 0.12);
    }
    const std::pair<const char*, const Shape*> bottom[]
        = {{"bottom_jxhd", &bubble}, {"bottom_bjkj", &people}, {"bottom_xxyd", &book},
            {"bottom_txl", &envelope}, {"bottom_grsz", &person}, {"bottom_bjdx", &envelope}};
    // The "-1" file is the teal one of each pair.
    for (const auto& [name, shape] : bottom) {
        icon(std::string(name) + ".png", 30, 30, *shape, kGrey, 0.12);
        icon(std::string(name) + "-1.png", 30, 30, *shape, kTeal, 0.12);
    }
}

void badgesAndMarks()
{
    // No radius is passed, so these come out as circles: 14 points across in a 15-point image.
    disc("redpoint", 15, 15, kRed);
    disc("unread_bg.png", 20, 20, kRed);
    // The recent-chat rows' unread badge, stretched between caps of 10 points.
    buttonFace("tab_number", 21, 20, kRed, shade(kRed, -0.15), 10);
    // The emoji board's dots on its light gray: the current page shows "inactive_page_image".
    disc("active_page_image", 8, 8, hex(0xC8CCD2));
    disc("inactive_page_image", 8, 8, hex(0x6E7580));
    // The ring is scaled to the whole image, without an icon's inset. Its outer radius, 0.46 * 22
    // = 10.1 points, nearly equals the 10.5 of the "Selected.png" disc, so the mark keeps its size
    // when it is switched.
    save("Unselected.png", 22, 22, [](cairo_t* cr, double W, double H) {
        cairo_scale(cr, W, H);
        setColor(cr, hex(0xB4B9C2));
        ring(cr);
    });
    disc("Selected.png", 22, 22, kBlue, &check);
}

void navigationButtons()
{
    // White on transparent, so the bar's colour shows around the glyph. The small inset gives the
    // shape 22.5 of the 25 points.
    icon("title_btn_back", 25, 25, chevronLeft, kWhite, 0.05);
    icon("zx_icon_back", 25, 25, chevronLeft, kWhite, 0.05);
    icon("main_title_left", 25, 25, chevronLeft, kWhite, 0.05);
    icon("title_btn_ok", 25, 25, check, kWhite, 0.05);
    icon("title_btn_delete", 25, 25, trash, kWhite, 0.05);
    icon("title_btn_search", 25, 25, magnifier, kWhite, 0.05);
    icon("title_btn_friends-1", 25, 25, people, kWhite, 0.05);
    // Wider than the arrow needs: the chevron sits in a 24-point box at the left, centred in
    // height (3 + 12 = 15), and the rest stays empty.
    save("back.png", 52, 30, [](cairo_t* cr, double W, double H) {
        cairo_translate(cr, 4, 3);
        cairo_scale(cr, 24, 24);
        setColor(cr, kWhite);
        chevronLeft(cr);
        cairo_identity_matrix(cr);
    });
    icon("imageviewer_return.png", 30, 30, chevronLeft, kWhite);
    icon("imageviewer_save.png", 30, 30, download, kWhite);
    icon("rotate_left", 30, 30, rotate(true), kWhite);
    icon("rotate_right", 30, 30, rotate(false), kWhite);
    // The two magnifiers differ by the upright stroke alone, so the lens does not move between
    // them.
    icon("zoom_in", 30, 30, magnifierWith(true), kWhite);
    icon("zoom_out", 30, 30, magnifierWith(false), kWhite);
    // The translucent black lets the photo show through, so this bar is written with an alpha
    // channel.
    bar("imageviewer_toolbar_background.png", 320, 44, hex(0x000000, 0.55), hex(0x000000, 0.7),
        hex(0x000000, 0.8));
}

void arrowsAndSmallIcons()
{
    // The pull-down header's arrow: down while pulled, turned up when a release will load.
    save("arrow.png", 27, 44, [](cairo_t* cr, double W, double H) {
        // Given in points and not in the unit box, because the image is tall and narrow. The shaft
        // runs from y = 5 to 38, and each arm of the head goes 8 to the side and 9 up.
        setColor(cr, kGrey);
        cairo_move_to(cr, W / 2, 5);
        cairo_line_to(cr, W / 2, H - 6);
        cairo_move_to(cr, W / 2 - 8, H - 15);
        cairo_line_to(cr, W / 2, H - 6);
        cairo_line_to(cr, W / 2 + 8, H - 15);
        stroke(cr, 2.5);
    });
    // The small arrows have no inset: at 12 points any margin would make them hard to see.
    icon("set_p1.png", 12, 12, chevronRight, kGrey, 0);
    icon("blueArrow.png", 12, 12, chevronRight, kBlue, 0);
    icon("blackright.png", 12, 12, chevronRight, kDark, 0);
    icon("blackdown.png", 12, 12, chevronDown, kDark, 0);
    icon("buddy_header_arrow", 12, 12, chevronRight, kGrey, 0);
    icon("expandableImage.png", 12, 12, chevronDown, kGrey, 0);
    icon("corner.png", 20, 20, corner, kWhite, 0);
    icon("camera_dt.png", 30, 30, camera, kGrey);
    icon("photo_dt.png", 30, 30, picture, kGrey);
    icon("addmore_dt.png", 30, 30, plus, kGrey);
    icon("sharemore_pic", 70, 70, picture, kGrey, 0.2);
    // "_HL" names the teal picture of a pair whose grey one has the plain name.
    icon("face", 30, 30, smile, kGrey);
    icon("face_HL", 30, 30, smile, kTeal);
    icon("voice", 30, 30, mic, kGrey);
    icon("voice_HL", 30, 30, mic, kTeal);
    icon("keyborad", 30, 30, keyboard, kGrey);
    icon("keyborad_HL", 30, 30, keyboard, kTeal);
    icon("multiMedia", 30, 30, plus, kGrey);
    icon("multiMedia_HL", 30, 30, plus, kTeal);
    icon("sharemore_video", 70, 70, camera, kGrey, 0.2);
    icon("send", 30, 30, arrowUp, kTeal);
    const std::pair<const char*, const Shape*> chat[]
        = {{"keyboard", &keyboard}, {"smile", &smile}, {"up", &chevronUp}, {"voice", &mic}};
    // Writes two files per entry, such as "chat_bottom_voice_nor.png" in grey and
    // "chat_bottom_voice_press.png" in teal.
    for (const auto& [name, shape] : chat) {
        icon(std::string("chat_bottom_") + name + "_nor.png", 30, 30, *shape, kGrey);
        icon(std::string("chat_bottom_") + name + "_press.png", 30, 30, *shape, kTeal);
    }
    const std::pair<const char*, const Shape*> sms[]
        = {{"newsms_close", &cross}, {"newsms_delete", &trash}, {"newsms_interval", &clock},
            {"newsms_open", &envelope}, {"newsms_outbox", &upload}};
    for (const auto& [name, shape] : sms)
        icon(name, 30, 30, *shape, kTeal);
    // The box's menu and write buttons stand on the coloured title bars, over
    // the bar buttons' light square: white, and the dots full-sized, as the
    // bar's titles are.
    icon("newsms_more", 30, 30, boldDots, kWhite);
    icon("newsms_writemessage", 30, 30, pencil, kWhite);
    // The compose bar's "发送" lies on it as a button face (an arrow under the
    // title made it unreadable).
    buttonFace("newsms_send", 52, 30, kTeal, shade(kTeal, -0.2), 5);
    const std::pair<const char*, Rgb> deleteKeys[]
        = {{"del_emoji_normal", kGrey}, {"del_emoji_select", kDark}};
    // Grey and dark pictures of one key. The shape gets a fixed 26-point box at (6, 1), larger
    // than the 22.4 points `icon` would leave it in 38 x 28. `color = color` makes a copy, as a
    // name from a structured binding cannot be captured plainly before C++20.
    for (const auto& [name, color] : deleteKeys)
        save(name, 38, 28, [color = color](cairo_t* cr, double W, double H) {
            cairo_translate(cr, (W - 26) / 2, (H - 26) / 2);
            cairo_scale(cr, 26, 26);
            setColor(cr, color);
            backspace(cr);
        });
}

// A voice frame: a dot at the left and `frame` - 1 sound waves to its right.
void soundWaves(cairo_t* cr, double H, Rgb colour, int frame)
{
    setColor(cr, colour);
    cairo_arc(cr, 4, H / 2, 2, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_line_width(cr, 2);
    for (int wave = 1; wave < frame; ++wave) {
        // The waves are quarter circles opening to the right, round the dot's own centre, 5 points
        // apart. Frame 1 has the dot alone; frame 3 has radii 5 and 10, and its outermost edge at
        // 4 + 10 + 1 = 15 stays inside a 20-point image.
        cairo_arc(cr, 4, H / 2, 5.0 * wave, -M_PI / 4, M_PI / 4);
        cairo_stroke(cr);
    }
}

void buttonsAndBackgrounds()
{
    buttonFace("guide_btn_bg", 120, 37, hex(0xFFFFFF, 0.25), kWhite, 18);
    // "_a" and "_b" are the two faces of one button, the second 0.2 darker in both face and
    // border.
    buttonFace("btn_blank_a", 60, 36, kTeal, shade(kTeal, -0.2), 6);
    buttonFace("btn_blank_b", 60, 36, shade(kTeal, -0.2), shade(kTeal, -0.4), 6);
    buttonFace("VoiceBtn_Black", 60, 36, hex(0xF4F5F7), hex(0xC8CCD2), 6);
    buttonFace("VoiceBtn_BlackHL", 60, 36, hex(0xD9DCE1), hex(0xB4B9C2), 6);
    buttonFace("top_button_right_selector", 60, 30, hex(0xFFFFFF, 0.2), hex(0xFFFFFF, 0.6), 4);
    buttonFace("opencommentbtn", 40, 24, hex(0xF0F1F4), hex(0xD0D3D9), 4);
    // The name holds a folder, which save creates below the output folder before it writes.
    icon("VistaPhotoBrowser.bundle/save_icon.png", 24, 24, download, kWhite, 0.05);
    icon("VistaPhotoBrowser.bundle/save_icon_highlighted.png", 24, 24, download, kGrey, 0.05);
    icon("VistaPhotoBrowser.bundle/success.png", 37, 37, check, kWhite, 0.05);
    icon("VistaPhotoBrowser.bundle/error.png", 37, 37, cross, kWhite, 0.05);
    // Behind white titles: on the light input bars as on the coloured navigation bars.
    buttonFace("rightIconBg.png", 60, 30, kTeal, shade(kTeal, -0.2), 5);
    bar("toolbar_bottom_bar.png", 320, 44, hex(0xF8F8F8), hex(0xEDEEF0), hex(0xC8CCD2));
    bar("input-bar-background", 320, 44, hex(0xF4F5F7), hex(0xE9EAED), hex(0xC8CCD2));
    bar("input-bar-flat", 320, 44, hex(0xF4F5F7), hex(0xF4F5F7), hex(0xD6D9DE));
    bar("list_bg", 320, 44, kWhite, kWhite, hex(0xE1E3E8));
    bar("sms_contact_item_bg", 320, 44, kWhite, hex(0xF7F8FA), hex(0xE1E3E8));
    bar("buddy_header_bg", 320, 40, hex(0xF4F5F7), hex(0xECEDF0), hex(0xD6D9DE));
    bar("buddy_header_bg_highlighted", 320, 40, hex(0xE1E3E8), hex(0xD6D9DE), hex(0xC8CCD2));
    // The page background is a pattern repeated down pages taller than it: one
    // colour, so no seam shows where it starts again.
    bar("app_page_bg", 320, 480, hex(0xECEDF0), hex(0xECEDF0), hex(0xECEDF0));
    bar("listtopditu.png", 320, 120, shade(kTeal, 0.3), kTeal, kTeal);
    bar("beijingtu.png", 320, 480, hex(0xEAF7F6), hex(0xF7FBFB), hex(0xF7FBFB));
    // Two faces per side, the focused one a step darker. The flag turns the tail to the right for
    // the user's own messages.
    chatBubble("chatfrom_bg_normal.png", false, kWhite, hex(0xD6D9DE));
    chatBubble("chatfrom_bg_focused.png", false, hex(0xE9EAED), hex(0xC8CCD2));
    chatBubble("chatto_bg_normal.png", true, hex(0xA8E6E0), hex(0x7CCFC7));
    chatBubble("chatto_bg_focused.png", true, hex(0x8DD9D2), hex(0x6AC0B8));
    // The chat kit's voice animation frames: one to three sound waves per side.
    for (int frame = 1; frame <= 3; ++frame) {
        for (bool own : {false, true}) {
            const std::string name
                = std::string(own ? "ChatKitVoiceSend_" : "ChatKitVoiceReceive_") + std::to_string(frame);
            // The user's own frames are mirrored in the 20-point image: the dot moves from x = 4
            // to 16 and the waves open to the left, towards the inside of a bubble whose tail is
            // on the right.
            save(name, 20, 20, [&](cairo_t* cr, double W, double H) {
                if (own) {
                    cairo_translate(cr, W, 0);
                    cairo_scale(cr, -1, 1);
                }
                soundWaves(cr, H, kGrey, frame);
            });
        }
    }
    icon("avator", 40, 40, person, kGrey);
    icon("MessageVideoPlay", 40, 40, ring, kWhite);
}

void picturesAndGuide()
{
    avatar("avatar_0.png", hex(0x9FD8D3));
    // One drawing under three names, since each name is looked up separately.
    placeholderPicture("default_image.png", 80, 80);
    placeholderPicture("pic_default.png", 80, 80);
    placeholderPicture("placeholderImage.png", 80, 80);
    // The bare gradient at the size of a guide page, with neither shape nor text.
    save("guide1_bg.png", 320, 568,
        [](cairo_t* cr, double W, double H) { verticalGradient(cr, W, H, hex(0x00C4B8), hex(0x2F8BE0)); });
    guidePage("guide01", hex(0x00C4B8), hex(0x1FA59B), bubble, "家校沟通", "通知作业  随时送达");
    guidePage("guide02", hex(0x2F8BE0), hex(0x2470B8), people, "班级空间", "照片动态  记录成长");
    guidePage("guide03", hex(0xF2A81D), hex(0xD98A0B), book, "学习资源", "课程资料  一应俱全");
    // The older shell's read-me pages (the second one by user type, the last the
    // launch picture), as high as the read-me pager on a 568-point screen.
    guidePage("intro_1", hex(0x00C4B8), hex(0x1FA59B), bubble, "家校互动", "通知作业  家长回音", 550);
    guidePage("intro_2_1", hex(0x2F8BE0), hex(0x2470B8), pencil, "老师", "发通知  布置作业  写评语", 550);
    guidePage("intro_2_2", hex(0x2F8BE0), hex(0x2470B8), people, "家长", "看通知  查成绩  联系老师", 550);
    guidePage("intro_3", hex(0x8E6BD8), hex(0x6246B0), camera, "班级空间", "说说相册  班级网盘", 550);
    guidePage("intro_4", hex(0xF2A81D), hex(0xD98A0B), book, "学习资源", "资讯课程  一应俱全", 550);
    // Runs after the pages above are drawn, as it copies their PNG files. "Default" is not among
    // them and exists as PNG alone.
    for (const char* intro : {"intro_1", "intro_2_1", "intro_2_2", "intro_3", "intro_4"})
        copyAsJpg(intro);
    guidePage("Default", hex(0x00C4B8), hex(0x2F8BE0), house, "青澜", "家校沟通  从这里开始", 550);
}

// The activities tab: the offers button, the six entry buttons and the personal menu's icons.
void activityTab()
{
    disc("QQ图片20150615105927.png", 30, 30, hex(0xF2A81D), &envelope);
    // `fills` below runs parallel to this table, and the loop takes its length from here, so a new
    // entry needs a colour at the same place.
    const std::pair<const char*, const Shape*> entries[] = {{"hd_entry_qiangpiao.png", &clock},
        {"hd_entry_hudong.png", &bubble}, {"hd_entry_upload.png", &arrowUp}, {"hd_entry_toupiao.png", &check},
        {"hd_entry_jingcai.png", &camera}, {"hd_entry_mine.png", &person}};
    const Rgb fills[] = {hex(0xF2A81D), hex(0x2F8BE0), hex(0x2DB36A), hex(0xE5533D), hex(0x8E6BD8), kTeal};
    for (size_t i = 0; i < std::size(entries); ++i)
        disc(entries[i].first, 46, 46, fills[i], entries[i].second);
    icon("icon_qp.png", 30, 30, clock, hex(0xF2A81D), 0.1);
    icon("icon_sc.png", 30, 30, arrowUp, hex(0x2DB36A), 0.1);
    icon("icon_hd.png", 30, 30, check, hex(0x2F8BE0), 0.1);
}

// The learning-resources tab's entries, the partner introduction, the net disk's
// buttons and the downloaded files' folder icon.
void learningResources()
{
    // A radius of 10 on 44 points makes rounded squares; the smaller tiles use 6 on 28 to look
    // alike.
    disc("icon_helper", 44, 44, hex(0x2DB36A), &people, kWhite, 10);
    disc("ic_zycs_tgjy", 44, 44, hex(0x2F8BE0), &book, kWhite, 10);
    disc("qkt_icon.png", 44, 44, hex(0xF2A81D), &star, kWhite, 10);
    disc("ic_zycs_zxzx", 28, 28, hex(0xE5533D), &envelope, kWhite, 6);
    disc("ic_zycs_zxxx", 28, 28, hex(0x8E6BD8), &book, kWhite, 6);
    disc("tab_unread_bg.9", 10, 10, kRed);
    icon("title_btn_upload", 25, 25, arrowUp, kWhite, 0.1);
    icon("down", 12, 12, chevronDown, kWhite, 0);
    icon("up", 12, 12, chevronUp, kWhite, 0);
    icon("blackup.png", 12, 12, chevronUp, kDark, 0);
    icon("Icon_Home", 30, 30, house, kTeal, 0.1);
    // The folder's tab and body overlap: in 28 points the tab covers y from 5 to 10.6 and the body
    // starts at 7.8. With one opaque colour the joint is not seen.
    save("ex_folder.png", 28, 28, [](cairo_t* cr, double W, double H) {
        setColor(cr, hex(0xF2C14E));
        roundRect(cr, 1, H * 0.18, W * 0.45, H * 0.2, 2);
        cairo_fill(cr);
        roundRect(cr, 1, H * 0.28, W - 2, H * 0.58, 3);
        cairo_fill(cr);
    });
    save("tgjy_txt", 320, 504, [](cairo_t* cr, double W, double H) {
        // A page of text lines at fixed heights over a pale gradient that ends in white. Each text
        // is centred on the page's middle.
        verticalGradient(cr, W, H, hex(0xEAF4FD), hex(0xFFFFFF));
        text(cr, "通广教育", 26, hex(0x2F8BE0), W / 2, 70, true);
        text(cr, "几百名校名师在这里等你", 15, kDark, W / 2, 130);
        text(cr, "提高学习成绩就从这里开始", 15, kDark, W / 2, 160);
        text(cr, "同步课堂 · 名师答疑 · 单元测验", 13, kGrey, W / 2, 220);
    });
}

// The recipient picker's marks and rows, the compose screen's check box and the
// score grid's cell background.
// The learning garden's menu, the resource type pages' headers and subject
// buttons, the resource detail's download and open buttons and the net-disk
// upload page's change button.
void learningGarden()
{
    const std::pair<const char*, const Shape*> menu[]
        = {{"ic_question_bankl", &book}, {"ic_week_practice", &clock}, {"ic_day_practice", &pencil},
            {"ic_auto_learn", &star}, {"ic_local_disk", &download}, {"ic_location", &house}};
    // Shared by two loops. The menu uses the six colours, and the four title pictures below take
    // the first four, so changing one recolours both.
    const Rgb fills[] = {hex(0x2F8BE0), hex(0xF2A81D), hex(0x2DB36A), hex(0x8E6BD8), hex(0xE5533D), kTeal};
    for (size_t i = 0; i < std::size(menu); ++i)
        disc(menu[i].first, 28, 28, fills[i], menu[i].second, kWhite, 6);
    const char* const titles[] = {"名校题库", "每周一练", "一天一练", "自主学习"};
    for (size_t i = 0; i < std::size(titles); ++i) {
        const Rgb top = fills[i], bottom = shade(fills[i], -0.25);
        const std::string title = titles[i];
        // save cuts the ".jpg" and writes "res_main_1.png" and its larger twin. The names with
        // ".jpg" come later, when pagePictures copies them, so this function has to run before
        // that one.
        save("res_main_" + std::to_string(i + 1) + ".jpg", 320, 170, [&](cairo_t* cr, double W, double H) {
            verticalGradient(cr, W, H, top, bottom);
            text(cr, title, 28, kWhite, W / 2, H / 2, true);
        });
    }
    // The learning tab's older pages: the videos and the application market.
    disc("ic_video_share", 28, 28, hex(0xE5533D), &camera, kWhite, 6);
    disc("ic_zycs_yycs", 28, 28, hex(0x2DB36A), &star, kWhite, 6);
    buttonFace("Resource_btn_n.png", 85, 85, hex(0x2F8BE0), shade(hex(0x2F8BE0), -0.2), 12);
    buttonFace("Resource_btn_p.png", 85, 85, shade(hex(0x2F8BE0), -0.2), shade(hex(0x2F8BE0), -0.35), 12);
    icon("title_btn_download", 25, 25, download, kWhite, 0.05);
    icon("title_btn_open", 25, 25, book, kWhite, 0.05);
    save("change_btn", 80, 36, [](cairo_t* cr, double W, double H) {
        setColor(cr, hex(0x28ADEC));
        roundRect(cr, 0.5, 0.5, W - 1, H - 1, 4);
        cairo_fill(cr);
        text(cr, "选择图片", 14, kWhite, W / 2, H / 2);
    });
}

void messagingMarks()
{
    // Empty and filled marks come in pairs of equal size, 16 points for a row and 20 for the whole
    // list, so a tap does not shift the layout.
    save("contact_unselected", 16, 16, [](cairo_t* cr, double W, double H) {
        cairo_scale(cr, W, H);
        setColor(cr, hex(0xB4B9C2));
        ring(cr);
    });
    disc("contact_selected", 16, 16, kTeal, &check);
    save("contact_unselectall", 20, 20, [](cairo_t* cr, double W, double H) {
        cairo_scale(cr, W, H);
        setColor(cr, hex(0xB4B9C2));
        ring(cr);
    });
    disc("contact_selectall", 20, 20, kTeal, &check);
    // A closed group points right, an open one down. The images are 7 x 10 and 10 x 7, so both
    // chevrons get a 7-point box.
    icon("contact_close", 7, 10, chevronRight, kGrey, 0);
    icon("contact_open", 10, 7, chevronDown, kGrey, 0);
    avatar("avatar_4.png", hex(0xB8C6E0));
    icon("contact_add.png", 45, 30, plus, kTeal, 0.15);
    buttonFace("login_checkbox_unchecked.png", 20, 20, kWhite, hex(0xB4B9C2), 3);
    save("login_checkbox_checked.png", 20, 20, [](cairo_t* cr, double W, double H) {
        // The box is laid out in points, and the unit scale for the check mark follows afterwards.
        // In the other order the radius of 3 would be three times the picture's width.
        roundRect(cr, 0.5, 0.5, W - 1, H - 1, 3);
        setColor(cr, kTeal);
        cairo_fill(cr);
        cairo_scale(cr, W, H);
        setColor(cr, kWhite);
        check(cr);
    });
    // Plain, as it also tiles whole screens.
    bar("background", 50, 40, hex(0xF3F5F8), hex(0xF3F5F8), hex(0xF3F5F8));
}

// The daily lucky draw: the treasure box, the result cards, the faces, the
// coupons and the buttons of the result overlay.
void face(const std::string& name, double w, double h, Rgb fill, bool laughing)
{
    save(name, w, h, [fill, laughing](cairo_t* cr, double W, double H) {
        // Two points stay free round the face. The other measures are shares of this radius, so
        // one drawing serves 51 x 40, with r = 18, and 96 x 96, with r = 46.
        const double r = std::min(W, H) / 2 - 2;
        const double cx = W / 2, cy = H / 2;
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        setColor(cr, fill);
        cairo_fill_preserve(cr);
        setColor(cr, shade(fill, -0.35));
        // The outline grows with the face but never falls below one point, so it stays visible on
        // a small one: 1.08 for r = 18 and 2.76 for r = 46.
        cairo_set_line_width(cr, std::max(1.0, r * 0.06));
        cairo_stroke(cr);
        setColor(cr, kDark);
        for (double side : {-1.0, 1.0}) {
            cairo_arc(cr, cx + side * r * 0.35, cy - r * 0.2, r * 0.1, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        cairo_set_line_width(cr, std::max(1.0, r * 0.08));
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The laugh is the lower part of a circle near the face's middle. The sad mouth is the
        // upper part of a circle set lower, since angles from 1.2 pi to 1.8 pi lie above the
        // centre, and so it bends the other way.
        if (laughing)
            cairo_arc(cr, cx, cy + r * 0.05, r * 0.45, 0.15 * M_PI, 0.85 * M_PI);
        else
            cairo_arc(cr, cx, cy + r * 0.6, r * 0.35, 1.2 * M_PI, 1.8 * M_PI);
        cairo_stroke(cr);
        if (!laughing) {
            // A tear straight below the left eye: the same 0.35 r to the side, and 0.28 r lower.
            setColor(cr, kBlue);
            cairo_arc(cr, cx - r * 0.35, cy + r * 0.08, r * 0.07, 0, 2 * M_PI);
            cairo_fill(cr);
        }
    });
}

void coupon(const std::string& name, const std::string& amount, Rgb colour)
{
    save(name, 96, 96, [amount, colour](cairo_t* cr, double W, double H) {
        roundRect(cr, 4, 18, W - 8, H - 36, 8);
        setColor(cr, colour);
        cairo_fill(cr);
        setColor(cr, kWhite);
        // White circles centred on the left and right edges make the notches of a ticket. They are
        // painted and not cut out, so they look like notches on a white ground.
        for (double y : {30.0, 48.0, 66.0}) {
            cairo_arc(cr, 4, y, 4, 0, 2 * M_PI);
            cairo_fill(cr);
            cairo_arc(cr, W - 4, y, 4, 0, 2 * M_PI);
            cairo_fill(cr);
        }
        // The amount and the caption share the card's middle, 6 above it and 17 below.
        text(cr, amount, 24, kWhite, W / 2, H / 2 - 6, true);
        text(cr, "星桥礼券", 11, hex(0xFFF4D6), W / 2, H / 2 + 17);
    });
}

void luckyDraw()
{
    save("app_entreance_baoxiang.png", 100, 100, [](cairo_t* cr, double W, double H) {
        // A chest: lid, body, bands and a lock, with a glow behind it.
        cairo_pattern_t* glow = cairo_pattern_create_radial(W / 2, H / 2, 5, W / 2, H / 2, W / 2);
        // The glow fades to zero alpha at 50 points, the distance from the centre to the image's
        // sides, so it shows no hard border.
        cairo_pattern_add_color_stop_rgba(glow, 0, 1, 0.9, 0.4, 0.8);
        cairo_pattern_add_color_stop_rgba(glow, 1, 1, 0.9, 0.4, 0);
        cairo_set_source(cr, glow);
        cairo_paint(cr);
        cairo_pattern_destroy(glow);
        const Rgb wood = hex(0xB5651D), gold = hex(0xF5C242);
        roundRect(cr, 18, 46, 64, 38, 4);
        setColor(cr, wood);
        cairo_fill_preserve(cr);
        setColor(cr, shade(wood, -0.4));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        // The lid, 28 to 50, overlaps the body, which starts at 46, and is drawn later so that it
        // lies on top. The gold bands follow, as they run over both.
        roundRect(cr, 16, 28, 68, 22, 10);
        setColor(cr, shade(wood, 0.15));
        cairo_fill_preserve(cr);
        setColor(cr, shade(wood, -0.4));
        cairo_stroke(cr);
        setColor(cr, gold);
        for (double x : {26.0, 68.0}) {
            cairo_rectangle(cr, x, 28, 6, 56);
            cairo_fill(cr);
        }
        roundRect(cr, 43, 42, 14, 18, 3);
        // Still filled with the gold set for the bands; the darker tone after it serves the lock's
        // border and then the keyhole.
        cairo_fill_preserve(cr);
        setColor(cr, shade(gold, -0.4));
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
        cairo_arc(cr, 50, 50, 2.5, 0, 2 * M_PI);
        cairo_fill(cr);
    });
    save("MoJing_BackGround-2.png", 200, 250, [](cairo_t* cr, double W, double H) {
        roundRect(cr, 1, 1, W - 2, H - 2, 14);
        // The gradient helper fills a plain rectangle; the clip is what gives the card its round
        // corners. Clipping uses the path up, so the outline is built again for the border, of
        // whose two points the outer one falls outside the clip.
        cairo_clip(cr);
        verticalGradient(cr, W, H, hex(0xFFE9A8), hex(0xFFD066));
        roundRect(cr, 1, 1, W - 2, H - 2, 14);
        setColor(cr, hex(0xE0A030));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        text(cr, "恭喜中奖", 13, hex(0xA03828), 93, 24, true);
    });
    save("MoJing_backGround.png", 200, 250, [](cairo_t* cr, double W, double H) {
        roundRect(cr, 1, 1, W - 2, H - 2, 14);
        cairo_clip(cr);
        verticalGradient(cr, W, H, hex(0xFFF6E0), hex(0xF3E2BE));
        roundRect(cr, 1, 1, W - 2, H - 2, 14);
        setColor(cr, hex(0xD9C08E));
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
    });
    face("laughing.png", 51, 40, hex(0xFFD23F), true);
    face("Cry.png", 96, 96, hex(0xFFE08A), false);
    coupon("2yuan.png", "2元", hex(0x57B86A));
    coupon("5yuan.png", "5元", hex(0x3B8FE0));
    coupon("10yuan.png", "10元", hex(0xE8412F));
    save("todayTimes.png", 144, 26, [](cairo_t* cr, double W, double H) {
        roundRect(cr, 0, 0, W, H, H / 2);
        setColor(cr, hex(0xFFFFFF, 0.85));
        cairo_fill(cr);
        // The two texts leave a gap for the number the screen puts between them. At 11 points a
        // character, the left one ends near x = 54 and the right one starts near 93.
        text(cr, "今日还剩", 11, hex(0x8A5A2B), 32, H / 2);
        text(cr, "次机会", 11, hex(0x8A5A2B), 110, H / 2);
    });
    save("Huodong_explanation.png", 60, 25, [](cairo_t* cr, double W, double H) {
        roundRect(cr, 0.5, 0.5, W - 1, H - 1, H / 2);
        setColor(cr, hex(0xFFFFFF, 0.7));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xA03828));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        text(cr, "活动说明", 11, hex(0xA03828), W / 2, H / 2);
    });
    save("MoJing_Queding.png", 163, 31, [](cairo_t* cr, double W, double H) {
        // Clipped before the gradient, which would otherwise fill the corners as well.
        roundRect(cr, 0, 0, W, H, 6);
        cairo_clip(cr);
        verticalGradient(cr, W, H, hex(0xF2674F), hex(0xD6402C));
        text(cr, "确定", 15, kWhite, W / 2, H / 2, true);
    });
}

// The micro-campus entries' icons, its notice button and the message detail's marks.
void familySchool()
{
    // A table row: picture name, tile colour and shape. The shapes are constants of this file, so
    // the pointers stay valid, and several rows may share one shape and differ by colour.
    struct HubIcon {
        const char* name;
        Rgb fill;
        const Shape* shape;
    };
    const HubIcon icons[] = {
        {"ic_notice", hex(0xF2A81D), &envelope},
        {"ic_homework", kBlue, &book},
        {"ic_exam_score", hex(0x2DB36A), &check},
        {"ic_student_comment", hex(0x8E6BD8), &pencil},
        {"ic_qln_praise", hex(0xF06C8F), &smile},
        {"ic_parent_reply", kTeal, &bubble},
        {"ic_favbox", hex(0xF2A81D), &star},
        {"ic_my_email", hex(0x5A7DA8), &envelope},
        {"icon_chat", hex(0x2DB36A), &bubble},
        {"ic_homework_voice", hex(0xF07F3C), &mic},
        {"ic_meeting_voice", kBlue, &people},
        {"ic_school_time_table", kTeal, &clock},
        // The springboard's own menus.
        {"voicechat", hex(0x2DB36A), &mic},
        {"ic_change_pwd", hex(0x5A7DA8), &pencil},
        {"ic_check_update", kBlue, &download},
        {"ic_about", hex(0x8E6BD8), &dots},
        {"ic_avatar_setting", hex(0xF07F3C), &person},
    };
    for (const auto& i : icons)
        disc(i.name, 28, 28, i.fill, i.shape, kWhite, 7);
    // The office-SMS springboard: write, inbox, outbox.
    for (const auto& i : {HubIcon{"ic_send_msg", hex(0x5A7DA8), &pencil}, HubIcon{"ic_inbox", kTeal, &envelope},
             HubIcon{"ic_outbox", hex(0xF07F3C), &bubble}})
        disc(i.name, 28, 28, i.fill, i.shape, kWhite, 7);
    // activityTab draws a picture of this name too. This one runs later in main and replaces it,
    // so the white envelope without a disc is what the bundle holds.
    icon("QQ图片20150615105927.png", 30, 30, envelope, kWhite, 0.15);
    icon("newsms_fav", 25, 25, star, hex(0xF2A81D), 0.05);
    icon("title_btn_unfav", 25, 25, star, kWhite, 0.05);
    icon("smsbtn_unfav.png", 20, 20, cross, kWhite, 0.1);
}

// The address books and likes: a member row's call and message buttons (pressed
// darker), the like button and the class switch's arrow.
void addressBook()
{
    // One thick bent line with round ends reads as a telephone receiver. It is local to this
    // function; its address may be passed on, as disc has finished with it when it returns.
    const Shape handset = polyline({{0.32, 0.2}, {0.24, 0.36}, {0.3, 0.56}, {0.46, 0.72}, {0.66, 0.8}, {0.8, 0.7}}, 0.14);
    disc("bluephone", 30, 30, kBlue, &handset, kWhite);
    disc("bluephone_c", 30, 30, hex(0x1C5F9E), &handset, kWhite);
    disc("bluemail", 30, 30, kBlue, &envelope, kWhite);
    disc("bluemail_c", 30, 30, hex(0x1C5F9E), &envelope, kWhite);
    disc("praise_pre", 40, 40, hex(0xF06C8F), &smile, kWhite);
    icon("changeClassIndicator_down", 7, 6, chevronDown, kWhite, 0);
}

// The chat lists: the compose button, the class groups' icons by group size and
// the group conversation's members button.
void chatLists()
{
    // The bubble's body runs from y = 0.15 to 0.71, so its middle is at 0.43, and that is where
    // the plus below is centred.
    save("ic_title_addchat", 25, 25, [](cairo_t* cr, double W, double H) {
        const double side = std::min(W, H) * 0.9;
        cairo_translate(cr, (W - side) / 2, (H - side) / 2);
        cairo_scale(cr, side, side);
        setColor(cr, kWhite);
        bubble(cr);
        // The plus is cut out of the bubble, so it shows the bar beneath.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        // The stroke's colour does not matter here, as the operator erases. It need not be set
        // back either: nothing is drawn after it, and each scale gets a new context.
        lines({{{0.5, 0.27}, {0.5, 0.59}}, {{0.34, 0.43}, {0.66, 0.43}}}, 0.09)(cr);
    });
    // The group conversation's members button.
    icon("title_btn_friends-1", 25, 25, people, kWhite, 0.05);
    disc("newsms_icon1", 40, 40, hex(0xE8412F), &people, kWhite, 8); // 100 members or more
    disc("newsms_icon2", 40, 40, hex(0x2DB36A), &people, kWhite, 8); // fewer than 50
    disc("newsms_icon3", 40, 40, hex(0xF2A81D), &people, kWhite, 8); // 50 to 99
}

// The registration and password-recovery form: white texts over the screen's blue.
void accountForm()
{
    bar("nav_back.png", 320, 44, hex(0x2F8BE0), hex(0x2478C8), hex(0x1C5F9E));
    icon("back_icon.png", 26, 26, chevronLeft, kWhite, 0.05);
    save("text_back.png", 280, 40, [](cairo_t* cr, double W, double H) {
        roundRect(cr, 0.5, 0.5, W - 1, H - 1, 5);
        setColor(cr, hex(0xFFFFFF, 0.18));
        // A faint white body with a stronger white border, so the field takes its tint from the
        // screen behind it.
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xFFFFFF, 0.6));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
    save("h_line.png", 1, 30, [](cairo_t* cr, double W, double H) {
        cairo_rectangle(cr, 0, 0, W, H);
        setColor(cr, hex(0xFFFFFF, 0.7));
        cairo_fill(cr);
    });
    buttonFace("second_back.png", 150, 40, hex(0xF2A81D), shade(hex(0xF2A81D), -0.2), 5);
    buttonFace("submit-1", 220, 40, kTeal, shade(kTeal, -0.2), 6);
    // Picture name and caption; the two headers differ in the words alone.
    const std::pair<const char*, const char*> headers[] = {{"schoolReset.png", "学苑账号 · 短信验证重置密码"},
        {"internetReset.png", "手机账号 · 短信验证重置密码"}};
    for (const auto& [name, caption] : headers)
        save(name, 320, 40, [caption = caption](cairo_t* cr, double W, double H) {
            verticalGradient(cr, W, H, hex(0x1C5F9E), hex(0x2470B8));
            text(cr, caption, 14, kWhite, W / 2, H / 2);
        });
    save("check_unselected.png", 18, 18, [](cairo_t* cr, double W, double H) {
        // The checked and unchecked boxes use the same outline, so they lie exactly over each
        // other when one replaces the other.
        roundRect(cr, 1, 1, W - 2, H - 2, 3);
        setColor(cr, hex(0xFFFFFF, 0.25));
        cairo_fill_preserve(cr);
        setColor(cr, kWhite);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    save("check_selected.png", 18, 18, [](cairo_t* cr, double W, double H) {
        roundRect(cr, 1, 1, W - 2, H - 2, 3);
        setColor(cr, kWhite);
        cairo_fill(cr);
        cairo_scale(cr, W, H);
        setColor(cr, kBlue);
        check(cr);
    });
}

// The hold-to-talk overlay's pictures (white, on the overlay's dark box): a
// microphone with as many level bars as the level's step, and the cancel sign.
void recordingOverlay()
{
    // Drawn alike under each step, so that the microphone stands still while the bars change. Its
    // parts share the middle line x = 10.5. They are in points, for the 37 x 55 image.
    const auto microphone = [](cairo_t* cr) {
        setColor(cr, kWhite);
        roundRect(cr, 5, 14, 11, 20, 5.5);
        cairo_fill(cr);
        cairo_set_line_width(cr, 2);
        cairo_arc(cr, 10.5, 28, 8.5, 0, M_PI);
        cairo_stroke(cr);
        cairo_rectangle(cr, 9.5, 36.5, 2, 5);
        cairo_rectangle(cr, 5.5, 41.5, 10, 2);
        cairo_fill(cr);
    };
    for (int step = 1; step <= 14; ++step) {
        char name[32];
        // Two digits in the name, 01 to 14. Step 1 has no bar and step 14 has 13.
        std::snprintf(name, sizeof name, "record_animate_%02d.png", step);
        save(name, 37, 55, [&](cairo_t* cr, double, double H) {
            microphone(cr);
            // Bars from the bottom up, each a little wider than the one below.
            for (int bar = 0; bar < step - 1; ++bar) {
                // For the lowest bar y is 55 - 6 = 49, and for the thirteenth 49 - 12 * 3.6 = 5.8,
                // so the stack fits the image. The bars also widen from 5 to 13.4 points, ending
                // at x = 35.4 of 37, and grow from 0.55 to about 0.97 in opacity.
                const double y = H - 6 - bar * 3.6;
                setColor(cr, hex(0xFFFFFF, 0.55 + 0.45 * bar / 13.0));
                cairo_rectangle(cr, 22, y, 5 + bar * 0.7, 2.2);
                cairo_fill(cr);
            }
        });
    }
    save("RecordCancel.png", 37, 55, [](cairo_t* cr, double W, double H) {
        // A U-turn arrow: the recording goes back, nothing is sent.
        setColor(cr, kWhite);
        cairo_set_line_width(cr, 3);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        // The right half of a circle, from its top at y = 16.5 to its bottom at 38.5. A tail runs
        // left from the bottom and the arrow's shaft from the top; the round ends hide the places
        // where the strokes meet.
        cairo_arc(cr, W / 2, H / 2, 11, -M_PI / 2, M_PI / 2);
        cairo_move_to(cr, W / 2, H / 2 + 11);
        cairo_line_to(cr, W / 2 - 10, H / 2 + 11);
        cairo_stroke(cr);
        cairo_move_to(cr, W / 2 + 1, H / 2 - 11);
        cairo_line_to(cr, W / 2 - 10, H / 2 - 11);
        cairo_stroke(cr);
        cairo_move_to(cr, W / 2 - 5, H / 2 - 17);
        cairo_line_to(cr, W / 2 - 11, H / 2 - 11);
        cairo_line_to(cr, W / 2 - 5, H / 2 - 5);
        cairo_stroke(cr);
    });
}

// The voice homework rows: the voice button's face and its three sound-wave
// frames, the comment and write buttons.
void voiceHomework()
{
    // The radius is half the height, so the button has round ends.
    buttonFace("voicebutton", 100, 30, hex(0xA8E6E0), hex(0x7CCFC7), 15);
    for (int frame = 1; frame <= 3; ++frame)
        save("chat_in_voice_playing_f" + std::to_string(frame), 20, 20,
            [&](cairo_t* cr, double, double H) { soundWaves(cr, H, hex(0x3A3F47), frame); });
    icon("ic_face_comment", 25, 25, bubble, kGrey);
    icon("title_btn_write", 25, 25, pencil, kWhite, 0.05);
}

// Ticket grabbing, the venue page's state icons (opaque: the page embeds them
// as JPEG) and the winnings list.
void tickets()
{
    // A local helper that hides the function `face` inside this one. It draws a button with its
    // label baked in, and its captures by reference hold because save draws at once.
    auto face = [](const std::string& name, double w, double h, Rgb fill, const std::string& label, Rgb ink) {
        save(name, w, h, [&](cairo_t* cr, double W, double H) {
            roundRect(cr, 1, 1, W - 2, H - 2, 6);
            setColor(cr, fill);
            cairo_fill(cr);
            text(cr, label, 13, ink, W / 2, H / 2, true);
        });
    };
    // One label on two colours, red and grey, for two states of the button.
    face("qiangpiao_r.png", 52, 40, hex(0xE85340), "抢票", kWhite);
    face("qiangpiao_c.png", 52, 40, hex(0xC8CCD2), "抢票", kWhite);
    auto stateIcon = [](const std::string& name, Rgb colour, const std::string& label) {
        save(name, 100, 30, [&](cairo_t* cr, double W, double H) {
            setColor(cr, kWhite);
            // Paints the entire image white before the rounded label goes on, so its corners are
            // white and not transparent, and writePng leaves the alpha channel out.
            cairo_paint(cr);
            roundRect(cr, 1, 1, W - 2, H - 2, 14);
            setColor(cr, colour);
            cairo_fill(cr);
            text(cr, label, 14, kWhite, W / 2, H / 2, true);
        });
    };
    stateIcon("icon_qiangpiaozhong.png", hex(0xE85340), "立即抢票");
    stateIcon("icon_wuxuqiangpiao.png", hex(0x2BA245), "无需抢票");
    stateIcon("icon_jijiangkaishi.png", hex(0xF2A81D), "即将开始");
    stateIcon("icon_qingguangle.png", hex(0x9AA0A8), "抢光了");
    stateIcon("icon_qiangpiaojieshu.png", hex(0x9AA0A8), "抢票结束");
    placeholderPicture("defaultVideo.png", 86, 64);
    placeholderPicture("app_stub_image.png", 96, 72);
    save("hjxx_bg.png", 40, 40, [](cairo_t* cr, double W, double H) {
        setColor(cr, hex(0xD23D2A));
        cairo_rectangle(cr, 0, 0, W, H);
        cairo_fill(cr);
    });
    // The border is half a point inside the edge, so its full width shows.
    save("hjxx_head.png", 300, 44, [](cairo_t* cr, double W, double H) {
        roundRect(cr, 0.5, 0.5, W - 1, H - 1, 5);
        setColor(cr, hex(0xB5301F));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xFFC907));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
    save("hjxx_line.png", 300, 1, [](cairo_t* cr, double W, double H) {
        setColor(cr, hex(0xFFC907, 0.6));
        cairo_rectangle(cr, 0, 0, W, H);
        cairo_fill(cr);
    });
}

// The space tab's entries, the feeds' write button and the album chooser.
void classSpace()
{
    struct SpaceIcon {
        const char* name;
        Rgb fill;
        const Shape* shape;
    };
    // The tile named "ic_local_disk" is drawn by learningGarden as well. classSpace runs later in
    // main, so its colour and corner radius are the ones that last.
    const SpaceIcon icons[] = {
        {"ic_new_photo", hex(0xF07F3C), &camera},
        {"ic_discuss_area", hex(0xF06C8F), &bubble},
        {"ic_class_chat", hex(0x1FA7C9), &bubble},
        {"ic_class_dynamic", hex(0x3B8FE0), &star},
        {"ic_class_addressbook", kTeal, &people},
        {"ic_my_album", hex(0x8E6BD8), &picture},
        {"ic_album", hex(0x2DB36A), &picture},
        {"ic_personal_network_disk", hex(0x5A7DA8), &download},
        {"ic_local_disk", hex(0xF2A81D), &download},
    };
    for (const auto& i : icons)
        disc(i.name, 28, 28, i.fill, i.shape, kWhite, 7);
    icon("title_btn_write", 25, 25, pencil, kWhite, 0.05);
    disc("albumfolder", 44, 44, hex(0xF2A81D), &picture, kWhite, 9);
    // The album list's add button and the album grid's loading picture.
    icon("title_btn_add_album", 25, 25, plus, kWhite, 0.05);
    placeholderPicture("loadingImage_50x118.png", 93, 70);
    // The button's face leaves 2 points free at the sides and 4 above and below, so it looks
    // smaller than the 84 x 37 area it takes.
    save("folderchooseButton", 84, 37, [](cairo_t* cr, double W, double H) {
        roundRect(cr, 2, 4, W - 4, H - 8, 6);
        setColor(cr, hex(0x3B8FE0));
        cairo_fill(cr);
        text(cr, "选择相册", 13, kWhite, W / 2, H / 2, true);
    });
    avatar("user", hex(0xB8C6E0));
    // The class feed's class switch: closed and open.
    icon("classswitch_open", 20, 20, chevronDown, kGrey, 0.1);
    icon("classswitch_close", 20, 20, chevronUp, kGrey, 0.1);
}

// The me tab's menu icons, the about page's logo and the settings screens'
// labelled buttons.
void settingsScreens()
{
    struct MenuIcon {
        const char* name;
        Rgb fill;
        const Shape* shape;
    };
    // Eleven rows drawn as equal tiles, told apart by colour and shape; no name occurs twice here.
    const MenuIcon icons[] = {
        {"ic_account_manger", kBlue, &person},
        {"ic_myOrder", hex(0xF2A81D), &book},
        {"ic_msg_alter", hex(0xF07F3C), &bubble},
        {"ic_change_theme", hex(0x8E6BD8), &picture},
        {"ic_clear_cache", hex(0x5A7DA8), &trash},
        {"qxsh_icon", hex(0x2DB36A), &smile},
        {"ic_relevant", kTeal, &dot},
        {"price_icon", kRed, &star},
        {"youhuigonggao", hex(0xF06C8F), &envelope},
        {"ic_help", hex(0x2DB36A), &pencil},
        {"ic_logout", kGrey, &cross},
    };
    for (const auto& i : icons)
        disc(i.name, 28, 28, i.fill, i.shape, kWhite, 7);
    disc("logo_about", 100, 100, kTeal, &house, kWhite, 22);
    disc("part22", 60, 60, hex(0xE8412F), &camera, kWhite, 6);
    // Name and label are separate, since the label is drawn into the picture. The width has to
    // suit the label, as the text is neither wrapped nor shrunk.
    const struct {
        const char* name;
        const char* label;
        double w, h;
        Rgb fill;
    } labelled[] = {
        {"完成button", "完成", 40, 25, hex(0x2DB36A)},
        {"发表button1", "发表", 316, 48, kBlue},
        // The works upload form's send button in the bar.
        {"upload.png", "上传", 40, 30, kTeal},
    };
    for (const auto& b : labelled)
        save(b.name, b.w, b.h, [&](cairo_t* cr, double W, double H) {
            setColor(cr, b.fill);
            roundRect(cr, 0.5, 0.5, W - 1, H - 1, 5);
            cairo_fill(cr);
            // The letters follow the button's height: 25 points give a size of 13.75, and 48 give
            // 26.4.
            text(cr, b.label, H * 0.55, kWhite, W / 2, H / 2, true);
        });
}

// The news home's topic tiles (drawn as PNG under the ".jpg" names the topic
// table uses; pictures are read by their content), its add tile, the
// subscription button and the offers list's free-package banner.
void newsAndOffers()
{
    // Two plain colour numbers and a shape make a tile; the numbers become colours when the tile
    // is drawn.
    const struct {
        const char* name;
        unsigned top, bottom;
        const Shape* shape;
    } tiles[] = {{"home_icon_yexd", 0x4FA3E0, 0x2F6FB8, &plus},
        {"home_icon_mzdj", 0xE5533D, 0xB8322A, &pencil}, {"home_icon_yezj", 0x2DB36A, 0x1E8550, &bubble},
        {"home_icon_zthd", 0xF2A81D, 0xD07A12, &person}, {"home_icon_xqjy", 0x8E6BD8, 0x6246B0, &star},
        {"home_icon_jjys", 0x00A99D, 0x007D74, &book}, {"home_icon_wmyq", 0xF27BA0, 0xD0507A, &smile},
        {"home_icon_xxjy", 0x5C9DED, 0x3B70C4, &house}, {"home_icon_czjy", 0x47B8C9, 0x2A8899, &magnifier},
        {"home_icon_gzjy", 0x7A8CA8, 0x4D5E7A, &clock}, {"home_icon_jzdg", 0xE0673B, 0xB0421F, &envelope},
        {"home_icon_cyzn", 0x6BBF4E, 0x44912E, &check}};
    for (const auto& tile : tiles) {
        save(tile.name, 140, 140, [&](cairo_t* cr, double W, double H) {
            verticalGradient(cr, W, H, hex(tile.top), hex(tile.bottom));
            // The shape gets a 56-point square, centred across the tile and starting at y = 19.6.
            // It ends near 76 of 140, which keeps the lower part free. The width is used for both
            // scales so that the shape is not distorted.
            cairo_translate(cr, W * 0.3, H * 0.14);
            cairo_scale(cr, W * 0.4, W * 0.4);
            setColor(cr, hex(0xFFFFFF, 0.9));
            (*tile.shape)(cr);
        });
        // Follows the save of the same tile, whose two PNG files it copies.
        copyAsJpg(tile.name);
    }
    save("topicgrid_add_n", 140, 140, [](cairo_t* cr, double W, double H) {
        setColor(cr, kWhite);
        cairo_rectangle(cr, 0, 0, W, H);
        cairo_fill(cr);
        // Six points drawn and four left out. The round ends that `stroke` sets add a point at
        // either end of a dash, so it looks like eight and two.
        const double dashes[] = {6, 4};
        cairo_set_dash(cr, dashes, 2, 0);
        setColor(cr, hex(0xBBBBBB));
        roundRect(cr, 8, 8, W - 16, H - 16, 8);
        stroke(cr, 2);
        // Back to solid lines before the plus is drawn.
        cairo_set_dash(cr, nullptr, 0, 0);
        cairo_translate(cr, W * 0.3, H * 0.3);
        cairo_scale(cr, W * 0.4, H * 0.4);
        setColor(cr, hex(0xBBBBBB));
        plus(cr);
    });
    disc("close_box", 24, 24, hex(0x333333), &cross);
    buttonFace("space_btn_n", 55, 30, hex(0x4FA3E0), hex(0x2F6FB8), 5);
    save("ccccc", 320, 30, [](cairo_t* cr, double W, double H) {
        verticalGradient(cr, W, H, hex(0xF7B733), hex(0xF08A24));
        text(cr, "家长专享 · 免费领取流量包 >", 14, kWhite, W / 2, H / 2, true);
    });
}

// Account management: the current account's mark, the partner grant's check
// boxes and the corner badges of subscribed services with a pending change.
void accountManagement()
{
    disc("check", 20, 20, kTeal, &check);
    save("unCheck", 20, 20, [](cairo_t* cr, double W, double H) {
        setColor(cr, hex(0xB4B9C2));
        // The radius leaves room for the line: 8.5 plus half of 1.5 is 9.25, inside the 10 points
        // available.
        cairo_arc(cr, W / 2, H / 2, W / 2 - 1.5, 0, 2 * M_PI);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    });
    buttonFace("promiseUnselect.png", 16, 16, kWhite, hex(0xB4B9C2), 3);
    disc("binding_yes.png", 16, 16, kTeal, &check, kWhite, 3);
    for (const auto& [name, label, fill] : {std::tuple{"Ordering", "订购中", hex(0xF5A623)},
             std::tuple{"BackOrdering", "退订中", hex(0xE5373F)}})
        save(name, 55, 40, [&, label = label, fill = fill](cairo_t* cr, double W, double H) {
            // A triangle filling the upper right corner of the tile. Its centre of mass is near
            // (36.7, 13.3), and the label stands at (36.3, 12), so the text sits in the broad
            // part.
            cairo_move_to(cr, 0, 0);
            cairo_line_to(cr, W, 0);
            cairo_line_to(cr, W, H);
            cairo_close_path(cr);
            setColor(cr, fill);
            cairo_fill(cr);
            text(cr, label, 9, kWhite, W * 0.66, H * 0.3, true);
        });
}

} // namespace

// The works tiles' vote mark, the highlights' speech bubble and buttons, and
// the interaction rooms' background and local clip heads.
void worksAndHighlights()
{
    // The shorter side is 16, so the star gets 15.36 points and nearly fills the picture.
    icon("classic_votes.png", 16, 17, star, hex(0xF2A81D), 0.02);
    save("dh_jcsj.png", 40, 30, [](cairo_t* cr, double W, double H) {
        roundRect(cr, 8.5, 0.5, W - 9, H - 1, 6);
        cairo_move_to(cr, 9, 8);
        cairo_line_to(cr, 1, 12);
        cairo_line_to(cr, 9, 16);
        cairo_close_path(cr);
        setColor(cr, hex(0xF1F3F6));
        cairo_fill(cr);
    });
    icon("jcsj_zan.png", 24, 24, star, hex(0xE85340));
    icon("jcsj_pinglun.png", 24, 24, bubble, hex(0x2F8BE0));
    // Here and for "icon01" and "icon02" save writes PNG names in spite of the ".jpg";
    // pagePictures makes the ".jpg" copies later.
    save("chat_bg_default.jpg", 320, 480, [](cairo_t* cr, double W, double H) {
        verticalGradient(cr, W, H, hex(0xF4F6F8), hex(0xE6EAEE));
    });
    avatar("icon01.jpg", hex(0xF5B971));
    avatar("icon02.jpg", hex(0x8CC7F0));
    avatar("icon_mine.png", hex(0xB9D98C));
}

// Pictures named by single screens: the photo page's "查看评论" button, the
// older photo page's report button face, the sign-in page's background, the
// saved sign-ins' delete mark, the month button's arrow, the photo grid
// menu's second item, the platform's clear and delete controls; and the
// ".jpg" names of pictures drawn above as PNG.
// The discussion boards: the composers' text frame and emoticon/keyboard
// toggle, the list's header strip and the grey frame of a forwarded post.
void discussion()
{
    // Stretched from row 15 and across its whole width, so each column is alike.
    save("input_window.png", 20, 40, [](cairo_t* cr, double W, double H) {
        verticalGradient(cr, W, H, hex(0xF4F5F7), kWhite);
        setColor(cr, hex(0xB8BEC6));
        // Both lines go into one path and are filled together. Each is a full point high, so it is
        // sharp at both scales.
        cairo_rectangle(cr, 0, 0, W, 1);
        cairo_rectangle(cr, 0, H - 1, W, 1);
        cairo_fill(cr);
    });
    // Two buttons with the same frame, so one can replace the other as a toggle. The shape's box
    // is 0.7 of the height, 21 points, and starts at (7.5, 4.5).
    for (const auto& [name, shape] : {std::pair{"compose_emoticonbutton_background.png", &smile},
             std::pair{"compose_keyboardbutton_background.png", &keyboard}})
        save(name, 36, 30, [shape = shape](cairo_t* cr, double W, double H) {
            roundRect(cr, 0.5, 0.5, W - 1, H - 1, 5);
            setColor(cr, kWhite);
            cairo_fill_preserve(cr);
            setColor(cr, hex(0xB8BEC6));
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            const double side = H * 0.7;
            cairo_translate(cr, (W - side) / 2, (H - side) / 2);
            cairo_scale(cr, side, side);
            setColor(cr, kGrey);
            (*shape)(cr);
        });
    // A post row's background, stretched from row and column 10: white fading to a light grey.
    bar("table_header_bg.png", 20, 20, kWhite, hex(0xF4F5F7), hex(0xF4F5F7));
    // Stretched at column 130 and row 5: the arrow (rows 0 to 4) pointing at
    // the author above stays whole, the border runs round the box.
    save("timeline_rt_border_t.png", 200, 12, [](cairo_t* cr, double W, double H) {
        // One closed outline takes in both the box and the arrow, so no border crosses the arrow's
        // foot. Coordinates ending in .5 put the 1-point line exactly over whole pixels along the
        // straight sides.
        cairo_move_to(cr, 0.5, 4.5);
        cairo_line_to(cr, 14.5, 4.5);
        cairo_line_to(cr, 19.5, 0.5);
        cairo_line_to(cr, 24.5, 4.5);
        cairo_line_to(cr, W - 0.5, 4.5);
        cairo_line_to(cr, W - 0.5, H - 0.5);
        cairo_line_to(cr, 0.5, H - 0.5);
        cairo_close_path(cr);
        setColor(cr, hex(0xF2F3F5));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xD3D7DC));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
    });
}

void pagePictures()
{
    save("chakanpinglun.png", 52, 30, [](cairo_t* cr, double W, double H) {
        // Readable on any skin's bar and on the plain light bar alike.
        roundRect(cr, 0.5, 0.5, W - 1, H - 1, 5);
        setColor(cr, hex(0x000000, 0.28));
        cairo_fill_preserve(cr);
        setColor(cr, hex(0xFFFFFF, 0.85));
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        text(cr, "查看评论", 11, kWhite, W / 2, H / 2, true);
    });
    buttonFace("dialog_btn", 52, 30, hex(0xF4F6F8), hex(0xB8C2CC), 5);
    save("login_bg", 320, 586, [](cairo_t* cr, double W, double H) {
        verticalGradient(cr, W, H, hex(0x1F86B4), hex(0x17739E));
        // A barely visible circle centred near the upper right, at (272, 47) with a radius of 144.
        // It runs past the image, whose edges cut it.
        setColor(cr, hex(0xFFFFFF, 0.05));
        cairo_arc(cr, W * 0.85, H * 0.08, W * 0.45, 0, 2 * M_PI);
        cairo_fill(cr);
    });
    icon("delete", 14, 14, cross, kRed, 0);
    icon("arrow_down", 12, 12, chevronDown, kDark, 0);
    icon("Icon_Activity", 30, 30, star, kTeal, 0.1);
    // The platform's own controls: a text field's clear button, a table row's delete control.
    save("text_clear", 16, 16, [](cairo_t* cr, double W, double H) {
        setColor(cr, hex(0xB3B8BF));
        cairo_arc(cr, W / 2, H / 2, W / 2 - 0.5, 0, 2 * M_PI);
        cairo_fill(cr);
        // The cross gets the middle 60 percent of the disc, so its ends stay clear of the rim.
        cairo_translate(cr, W * 0.2, H * 0.2);
        cairo_scale(cr, W * 0.6, H * 0.6);
        setColor(cr, kWhite);
        cross(cr);
    });
    save("table_delete_control", 22, 22, [](cairo_t* cr, double W, double H) {
        setColor(cr, kRed);
        cairo_arc(cr, W / 2, H / 2, W / 2 - 0.5, 0, 2 * M_PI);
        cairo_fill(cr);
        setColor(cr, kWhite);
        // A bar 11.4 wide and 2.6 high, centred in the 22-point disc: 0.24 + 0.52 / 2 and 0.44 +
        // 0.12 / 2 both come to 0.5.
        cairo_rectangle(cr, W * 0.24, H * 0.44, W * 0.52, H * 0.12);
        cairo_fill(cr);
    });
    // The PNG files named here come from worksAndHighlights and learningGarden, so both have to
    // run before this function. A name added to the list must likewise have been drawn by then, or
    // its copies fail and the program ends with status 1.
    for (const char* name :
        {"chat_bg_default", "icon01", "icon02", "res_main_1", "res_main_2", "res_main_3", "res_main_4"})
        copyAsJpg(name);
}

// Takes the output folder as its one argument, draws everything and reports by exit status: 2 for
// a wrong call, 1 for a folder that cannot be made or for any failed file, 0 otherwise. Files left
// from an earlier run are overwritten by name and not cleared away.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    gOut = argv[1];
    std::error_code ec;
    // With the error code passed in, a failure does not throw; a folder that already exists is no
    // error.
    fs::create_directories(gOut, ec);
    if (ec) {
        std::fprintf(stderr, "cannot create %s: %s\n", argv[1], ec.message().c_str());
        return 1;
    }
    // The order counts in two ways. Where two functions draw the same name, the later one's
    // picture stays, and copies can be made after their sources alone, which is why pagePictures
    // comes near the end.
    skins();
    tabs();
    badgesAndMarks();
    navigationButtons();
    arrowsAndSmallIcons();
    buttonsAndBackgrounds();
    picturesAndGuide();
    messagingMarks();
    luckyDraw();
    activityTab();
    learningResources();
    learningGarden();
    familySchool();
    addressBook();
    chatLists();
    accountForm();
    recordingOverlay();
    tickets();
    voiceHomework();
    settingsScreens();
    emoji();
    olderChat();
    classSpace();
    newsAndOffers();
    accountManagement();
    worksAndHighlights();
    pagePictures();
    discussion();
    // Counts files and not pictures, so both scales are in the number. It is printed after
    // failures too, and then leaves out the files that were not written.
    std::printf("bundle: %d images in %s\n", gWritten, argv[1]);
    return gFailed ? 1 : 0;
}
