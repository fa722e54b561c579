// Floats on hostile layouts: each input byte is a step of a page's building
// (open a float, left or right, of some width; open a table, row or cell; an
// inline block; a clear; words; close), so the fuzzer explores floats inside
// floats, tables between floats and floats inside cells, which litehtml lays
// out again and again. Every page is laid out and drawn within the page's work
// (the renderer process's limits), at two widths, and the engine's tree within the nesting bounds.
#include "FuzzPage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

std::string floatsPage(const std::uint8_t* data, size_t size)
{
    static const char* const kWidths[] = {"", "width: 30%; ", "width: 120px; ", "width: 100%; ", "width: 1px; ",
        "width: auto; ", "min-width: 200px; ", "max-width: 10px; "};
    std::string out = "<html><body>";
    std::vector<std::string> open;
    for (size_t i = 0; i < size; ++i) {
        const std::uint8_t step = data[i];
        const std::string width = kWidths[(step >> 4) & 7];
        switch (step & 15) {
        case 0:
        case 1:
            out += "<div style=\"float: " + std::string(step & 1 ? "right" : "left") + "; " + width + "\">";
            open.push_back("</div>");
            break;
        case 2:
            out += "<table style=\"" + width + "\"><tr><td>";
            open.push_back("</td></tr></table>");
            break;
        case 3:
            out += "</td><td style=\"" + width + "\">";
            break;
        case 4:
            out += "<div style=\"display: inline-block; " + width + "\">";
            open.push_back("</div>");
            break;
        case 5:
            out += "<div style=\"clear: both\"></div>";
            break;
        case 6:
        case 7:
            out += "words at this level ";
            break;
        case 8:
            out += "<div style=\"overflow: hidden; " + width + "\">";
            open.push_back("</div>");
            break;
        case 9:
            out += "<span style=\"float: left\">f</span>";
            break;
        case 10:
            out += "<div style=\"position: absolute; " + width + "\">";
            open.push_back("</div>");
            break;
        case 11:
            out += "<img style=\"float: right; width: 20px; height: 40px\">";
            break;
        default:
            if (!open.empty()) {
                out += open.back();
                open.pop_back();
            }
            break;
        }
    }
    while (!open.empty()) {
        out += open.back();
        open.pop_back();
    }
    return out + "</body></html>";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    fuzzOpenPage(floatsPage(data, size));
    return 0;
}
