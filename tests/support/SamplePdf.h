#pragma once
// Small PDF documents made in the test, for what draws PDF pages (the document
// preview and its worker).
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// A PDF of pages of these sizes (points), each with a red rectangle over the
// middle half of the page on white and "Page <n>" near its top.
std::string pdfWithPages(const std::vector<std::pair<double, double>>& pageSizes);

} // namespace testsupport
