#pragma once
// Cleans an HTML text for display in a web view: listed tags removed, widths
// of tables dropped, white space folded, doubled line breaks made one, embedded
// YouTube players turned into its embed frame, and inline frames whose source
// is not allowed removed.
#include <string>
#include <string_view>
#include <vector>

namespace hs {

class HtmlProcessing {
public:
    // prepareHTMLAndRemoveTags() with no tags.
    static std::string prepareHTML(std::string_view html);
    // In this order: every opening and closing tag of each name (any letter
    // case) removed; the width attribute cut out of table start tags; line
    // feeds and tabs as blanks, ">" no-break space "<" as "><", two blanks as
    // one; two line breaks separated by white space only as one "<br>"; a
    // YouTube player object as the YouTube embed frame of its video; inline
    // frames whose source shoudAllowURL() refuses removed.
    static std::string prepareHTMLAndRemoveTags(std::string_view html, const std::vector<std::string>& tags);
    // "about:blank", "file:" addresses and the YouTube and Vimeo embed players.
    static bool shoudAllowURL(std::string_view url);
};

} // namespace hs
