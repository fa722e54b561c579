#pragma once
// What the web view and its renderer process say to each other over the
// renderer's standard input and output. A page: one line
// "page <width> <height> <seconds> <base bytes> <html bytes>", then the base
// address and the HTML, byte for byte. The answer: the line
// "shown <seconds>", the processor time the page took, once the page was
// parsed, laid out and drawn. A renderer over its limits dies instead, and
// the end of its output is the answer. A renderer that started says the line
// "ready" once it has set itself up (fonts, the engine's own style sheet),
// before its first page, so that what its start took is not counted as the
// page's.
#include "platform/foundation/HelperProcess.h"
#include "platform/web/HtmlBounds.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

namespace platform::PageRendererWire {

// A build under a sanitizer, and how many times slower it runs a page: the
// renderer is a helper process like any other (HelperProcess).
inline constexpr bool kInstrumented = HelperProcess::kInstrumented;
inline constexpr double kSlowdown = HelperProcess::kSlowdown;

struct Head {
    double width = 0;
    double height = 0;
    double seconds = 0;
    unsigned long long baseBytes = 0;
    unsigned long long htmlBytes = 0;
};

inline std::string headLine(const Head& head)
{
    char line[160];
    std::snprintf(line, sizeof line, "page %.3f %.3f %.3f %llu %llu\n", head.width, head.height, head.seconds,
        head.baseBytes, head.htmlBytes);
    return line;
}

// False when `line` (without its newline) is no page's head.
inline bool readHead(const std::string& line, Head& head)
{
    return std::sscanf(line.c_str(), "page %lf %lf %lf %llu %llu", &head.width, &head.height, &head.seconds,
               &head.baseBytes, &head.htmlBytes)
        == 5;
}

inline constexpr const char* kReadyLine = "ready\n";

// The renderer's exit status when a page took more memory than its budget.
inline constexpr int kOutOfMemory = 3;

inline const char* howName(std::optional<HtmlBounds::Fallback> words)
{
    if (!words)
        return "page";
    switch (*words) {
    case HtmlBounds::Fallback::TooDeep:
        return "deep";
    case HtmlBounds::Fallback::TooMuch:
        return "much";
    case HtmlBounds::Fallback::TooSlow:
        return "slow";
    case HtmlBounds::Fallback::Unreadable:
    case HtmlBounds::Fallback::Resting: // the program's own verdict, never the renderer's
        break;
    }
    return "unreadable";
}

inline std::string shownLine(double seconds, std::optional<HtmlBounds::Fallback> words)
{
    char line[64];
    std::snprintf(line, sizeof line, "shown %.4f %s\n", seconds, howName(words));
    return line;
}

// False when `line` is no answer.
inline bool readShown(const std::string& line, double& seconds, std::optional<HtmlBounds::Fallback>& words)
{
    char how[16] = {};
    if (std::sscanf(line.c_str(), "shown %lf %15s", &seconds, how) != 2)
        return false;
    words.reset();
    if (std::strcmp(how, "page") == 0)
        return true;
    for (const auto why : {HtmlBounds::Fallback::TooDeep, HtmlBounds::Fallback::TooMuch,
             HtmlBounds::Fallback::TooSlow, HtmlBounds::Fallback::Unreadable})
        if (std::strcmp(how, howName(why)) == 0) {
            words = why;
            return true;
        }
    return false;
}

} // namespace platform::PageRendererWire
