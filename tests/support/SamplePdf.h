#pragma once
// Small PDF documents made in the test, for what draws PDF pages (the document
// preview and its helper process): plain pages, and hostile ones that are
// small files but huge work for a PDF engine.
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A PDF of pages of these sizes (points), each with a red rectangle over the
// middle half of the page on white and "Page <n>" near its top. Its page tree
// says it has `declaredCount` pages (-1: as many as it has).
std::string pdfWithPages(const std::vector<std::pair<double, double>>& pageSizes, long long declaredCount = -1);

// One A4 page as pdfWithPages draws it, reading `text` (a PDF string's
// characters) in place of "Page 1".
std::string pdfWithPageText(const std::string& text, long long declaredCount = -1);

// `plainPages` A4 pages as pdfWithPages draws them, then a page whose content
// draws a form that draws the form below it `fan` times, `depth` forms deep:
// fan^(depth-1) rectangles from a few kilobytes.
std::string pdfOfNestedForms(int depth, int fan, int plainPages = 0);

// One A4 page covered by a black-and-white picture of `width` × `height`
// pixels (run-length coded: 50 megabytes of pixels take under a megabyte).
std::string pdfWithPicture(int width, int height);

// A progressive JPEG of width × height colour pixels, as a camera's photo is
// coded (ten scans, quality 92): with `grain`, shades with a fine grain that
// differs with `seed`, as costly to decode as a photo; without, flat shades.
std::string progressiveJpeg(int width, int height, unsigned seed, bool grain = true);

// One A4 page drawing these JPEG pictures in a grid, each `draws` times.
std::string pdfWithJpegs(const std::vector<std::string>& jpegs, int draws = 1);

} // namespace testsupport
