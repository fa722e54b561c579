#pragma once
// What the PDF drawing helper (hs-pdf-pages) answers on its standard output,
// one line each: "unreadable" for a file that is no PDF it can open; else
// "pages <count>", then for each page drawn "page <width> <height> <pictures
// left off>" followed by its pixels (straight RGBA, row after row), and "end"
// once it drew all it was to. A helper over its limits dies instead: the end
// of its output is then the answer.
#include <cstdio>
#include <string>

namespace platform::PdfDrawingWire {

inline constexpr const char* kUnreadable = "unreadable";
inline constexpr const char* kEnd = "end";
// The helper's exit status when its work took more memory than its budget.
inline constexpr int kOutOfMemory = 3;
// The longest line either side writes.
inline constexpr std::size_t kMaxLine = 64;

inline std::string pagesLine(int count)
{
    return "pages " + std::to_string(count) + "\n";
}

inline bool readPages(const std::string& line, int& count)
{
    return std::sscanf(line.c_str(), "pages %d", &count) == 1 && count >= 0;
}

struct PageHead {
    int width = 0;
    int height = 0;
    int picturesLeftOff = 0;
};

inline std::string pageLine(const PageHead& head)
{
    return "page " + std::to_string(head.width) + " " + std::to_string(head.height) + " "
        + std::to_string(head.picturesLeftOff) + "\n";
}

inline bool readPage(const std::string& line, PageHead& head)
{
    return std::sscanf(line.c_str(), "page %d %d %d", &head.width, &head.height, &head.picturesLeftOff) == 3;
}

} // namespace platform::PdfDrawingWire
