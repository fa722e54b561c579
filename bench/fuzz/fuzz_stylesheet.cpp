// Style sheets on hostile text: any sheet, over a page that nests elements
// deeply and widely (lists, tables, floats, inline runs), is built, laid out and
// drawn within the renderer process's limits (PageRenderer): selectors that backtrack over the
// ancestors or count siblings, and styles that turn elements into floats or
// tables, cost no more than the bound before the page becomes its words.
#include "FuzzPage.h"

#include <cstdint>
#include <string>

namespace {

// The page the sheet styles: deep, wide, and of every kind the sheet may pick.
const std::string& styledMarkup()
{
    static const std::string markup = [] {
        std::string out;
        for (int i = 0; i < 60; ++i)
            out += "<div class=\"d" + std::to_string(i % 7) + "\" id=\"n" + std::to_string(i) + "\"><p>w" + std::to_string(i) + " <span>s</span>";
        for (int i = 0; i < 60; ++i)
            out += "</p></div>";
        out += "<ul>";
        for (int i = 0; i < 200; ++i)
            out += "<li class=\"i" + std::to_string(i % 5) + "\">item <b>" + std::to_string(i) + "</b></li>";
        out += "</ul><table><tr><td>a<table><tr><td>b</td><td>c</td></tr></table></td><td>d</td></tr></table>";
        for (int i = 0; i < 40; ++i)
            out += "<span><a href=\"#x\">link</a> <em>text</em> <img alt=\"x\"></span>";
        return out;
    }();
    return markup;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    std::string sheet(reinterpret_cast<const char*>(data), size);
    // The sheet stays a sheet: an end tag inside it would end it early.
    for (size_t at = sheet.find("</"); at != std::string::npos; at = sheet.find("</", at))
        sheet.replace(at, 2, "<_");
    fuzzOpenPage("<html><head><style>" + sheet + "</style></head><body>" + styledMarkup() + "</body></html>");
    return 0;
}
