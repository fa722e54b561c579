// Writes the stand-in service's seeded class document ("班级公约.pdf"): one A4
// page of a first-year class's rules, drawn by pango on cairo's PDF surface in
// the program's own Chinese face (the program's font configuration), which
// cairo embeds as a subset: any viewer shows the same glyphs, whatever fonts
// it has. Comment lines are then put before the cross-reference table, so the
// file passes 100 KB and the net disk's download sheet has progress to show.
//
//   hs_docgen FILE
#include "platform/foundation/FileSystem.h"
#include "platform/render/FontConfiguration.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

constexpr double kPageWidth = 595, kPageHeight = 842; // A4, in points
constexpr double kMargin = 56;
constexpr std::size_t kLeastBytes = 100 * 1024 + 4096;
constexpr const char* kFace = "WenQuanYi Micro Hei";

const char* const kRules[] = {
    "1. 每天早上7:50前到校，见到老师主动问好。",
    "2. 别人发言时认真倾听，想说话先举手。",
    "3. 保持课桌整齐、教室干净。",
    "4. 按时完成作业，书写工整。",
    "5. 在走廊和楼梯上慢慢走，不追跑打闹。",
    "6. 友爱同学，学会分享、互相帮助、轮流等候。",
    "7. 爱护图书和学校的公共物品。",
    "8. 遇到困难或危险，及时告诉老师。",
};

void text(cairo_t* cr, double x, double y, double size, const std::string& line)
{
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, kFace);
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_layout_set_text(layout, line.c_str(), -1);
    cairo_move_to(cr, x, y);
    pango_cairo_show_layout(cr, layout);
    pango_font_description_free(font);
    g_object_unref(layout);
}

void drawPage(cairo_t* cr)
{
    // The title band and its rule.
    cairo_set_source_rgb(cr, 0.86, 0.95, 0.94);
    cairo_rectangle(cr, 0, 0, kPageWidth, 100);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0.6, 0.55);
    cairo_rectangle(cr, 0, 100, kPageWidth, 4);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0.1, 0.2, 0.3);
    text(cr, kMargin, 18, 32, "班级公约");
    text(cr, kMargin, 64, 14, "阳光实验小学 一(1)班 · 2026年秋季学期");

    cairo_set_source_rgb(cr, 0, 0, 0);
    double y = 150;
    for (const char* rule : kRules) {
        text(cr, kMargin, y, 16, rule);
        y += 40;
    }
    cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
    cairo_rectangle(cr, kMargin, y + 4, kPageWidth - 2 * kMargin, 0.8);
    cairo_fill(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, kMargin, y + 26, 14, "请家长和孩子一起阅读以上公约，签字后交回班主任。");
    text(cr, kMargin, y + 76, 14, "家长签字：____________________      日期：____________");
}

// The file with comment lines before its cross-reference table (whose offset the
// trailer's "startxref" names, and which nothing else points into), to
// `leastBytes` at least.
std::optional<std::string> padded(const std::string& pdf, std::size_t leastBytes)
{
    const std::size_t mark = pdf.rfind("startxref");
    if (mark == std::string::npos)
        return std::nullopt;
    const std::size_t table = std::stoul(pdf.substr(mark + 9));
    if (table >= mark || pdf.compare(table, 4, "xref") != 0)
        return std::nullopt;
    std::string padding;
    for (int line = 0; pdf.size() + padding.size() < leastBytes; ++line)
        padding += "% class rules of the seeded class, line " + std::to_string(line) + "\n";
    return pdf.substr(0, table) + padding + pdf.substr(table, mark - table) + "startxref\n"
        + std::to_string(table + padding.size()) + "\n%%EOF\n";
}

cairo_status_t collect(void* closure, const unsigned char* data, unsigned int length)
{
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: hs_docgen FILE\n", stderr);
        return 2;
    }
    platform::FontConfiguration::current();
    std::string pdf;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(collect, &pdf, kPageWidth, kPageHeight);
    // A classic cross-reference table, which padded() reads.
    cairo_pdf_surface_restrict_to_version(surface, CAIRO_PDF_VERSION_1_4);
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, "班级公约");
    cairo_t* cr = cairo_create(surface);
    drawPage(cr);
    cairo_show_page(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "hs_docgen: %s\n", cairo_status_to_string(status));
        return 1;
    }
    const auto file = padded(pdf, kLeastBytes);
    if (!file) {
        std::fputs("hs_docgen: the PDF has no cross-reference table where its trailer says\n", stderr);
        return 1;
    }
    if (!platform::FileSystem::writeAtomically(argv[1], *file, 0644)) {
        std::fprintf(stderr, "hs_docgen: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
