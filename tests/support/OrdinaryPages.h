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
