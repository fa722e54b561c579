#pragma once
// Ordinary pages a school sends that are large: a class's score sheet or
// timetable as a table, and a long notice. Each must show as a page.
#include "support/Repeated.h"

#include <string>

namespace testsupport {

// A heading row, then `rows` rows of `columns` cells, the first naming its
// row ("第12行"), the others marks.
inline std::string scoreSheet(int rows, int columns)
{
    std::string html = "<table border=1><tr>";
    for (int c = 0; c < columns; ++c)
        html += "<th>科目" + std::to_string(c) + "</th>";
    html += "</tr>";
    for (int r = 1; r <= rows; ++r) {
        html += "<tr><td>第" + std::to_string(r) + "行</td>";
        for (int c = 1; c < columns; ++c)
            html += "<td>" + std::to_string(60 + (r * 7 + c * 3) % 40) + "</td>";
        html += "</tr>";
    }
    return html + "</table>";
}

// The colour of a styled sheet's even rows (its stripes), as drawn.
inline constexpr unsigned kStripeRGB = 0xdde8f6;

// The same sheet as a school's spreadsheet exports it, styled the usual way: a
// coloured header, striped rows, the first, second, last but one and last
// rows and the first column set apart, the marks after it aligned (sibling rules), a low mark marked by
// its attribute, and a row lit under the finger.
inline std::string styledScoreSheet(int rows, int columns)
{
    std::string html = "<style>"
                       "table.scores{border-collapse:collapse;width:100%}"
                       "table.scores th{background:#2f5d8a;color:#fff}"
                       "table.scores tr:nth-child(even){background:#dde8f6}"
                       "table.scores tr:nth-child(odd) td{background:#ffffff}"
                       "table.scores tr:first-child th:first-child{text-align:left}"
                       "table.scores tr:nth-child(2) td{border-top:2px solid #2f5d8a}"
                       "table.scores tr:last-child td{border-bottom:2px solid #2f5d8a;font-weight:bold}"
                       "table.scores tr:nth-last-child(2) td:first-of-type{font-style:italic}"
                       "table.scores td:first-child{text-align:left;padding-left:4px}"
                       "table.scores td + td{text-align:right}"
                       "table.scores td ~ td:last-child{padding-right:4px}"
                       "table.scores td[data-low]{color:#c00000}"
                       "table.scores tr:hover td{background:#ffe9a8}"
                       "</style><table class=scores><tr>";
    for (int c = 0; c < columns; ++c)
        html += "<th>科目" + std::to_string(c) + "</th>";
    html += "</tr>";
    for (int r = 1; r <= rows; ++r) {
        html += "<tr><td>第" + std::to_string(r) + "行</td>";
        for (int c = 1; c < columns; ++c) {
            const int mark = 50 + (r * 7 + c * 3) % 50;
            html += std::string(mark < 60 ? "<td data-low>" : "<td>") + std::to_string(mark) + "</td>";
        }
        html += "</tr>";
    }
    return html + "</table>";
}

// A long notice: a heading and 300 paragraphs of Chinese and English words
// ("第300段" the last), 100 KB.
inline std::string longArticle()
{
    std::string html = "<h1>家长会通知</h1>";
    for (int p = 1; p <= 300; ++p)
        html += "<p>第" + std::to_string(p) + "段 "
            + repeated("本学期的学习安排和注意事项 please read carefully ", 6) + "</p>";
    return html;
}

} // namespace testsupport
