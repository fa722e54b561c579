#pragma once
// Post texts of the second-generation discussion as its screens show them: HTML
// for the web views, whose emoticon pictures are files of the "Emotions"
// folder in the Library folder, and the measured heights the rows and the
// detail lay out with. Post texts come from other users: everything but the
// codes of the emoji table is escaped before the picture tags go in, so a text
// can never open a tag or a script (the web view runs none either).
#include "platform/ui/Geometry.h"
#include "widgets/ShownText.h"

#include <cstddef>
#include <memory>
#include <string>

namespace platform {
class WebView;
}

namespace hs {

class TalkInfo;

class TalkText {
public:
    static constexpr const char* kEmotionFolderName = "Emotions";
    static constexpr double kTextWidth = 260;
    // The viewport height a page is measured in (its text takes no part of it).
    static constexpr double kMeasureViewportHeight = 568;
    // The most of a post a row or the detail shows, in UTF-16 units: the
    // longest text the service keeps, so every post it passes shows whole. A
    // longer one (another server, an older store) is cut to it (ShownText)
    // before its page is built or it is measured; the record keeps it whole.
    static constexpr std::size_t kMaxShownLength = ShownText::kLongestKept;

    // <home>/Library/Emotions, created when missing (a plain file of that name
    // stays: its pictures then do not resolve).
    static std::string emotionDirPath();
    // The folder's file address, the base of every HTML text.
    static std::string baseURL();
    // Copies the bundle picture of each emoji into the folder, named after the
    // picture with ".png", once per folder and process: a picture already there
    // is kept. Returns the number copied.
    static int fillEmotionFolder();
    // `text` escaped, each known code an image tag of its picture file.
    static std::string html(const std::string& text);
    // The page a web view shows: html(text) without margins, in the measured
    // font, breakable at every character as the measuring label wraps (a long
    // run without blanks never runs past the right edge).
    static std::string page(const std::string& text);
    // `html` with a zero-width space after every character of its text.
    static std::string breakable(const std::string& html);
    // A web view for a text: touches reach what lies below, no background of its own.
    static std::shared_ptr<platform::WebView> textView(const platform::Rect& frame);
    // The integer value of an id ("12"), 0 when it is none.
    static long long number(const std::string& text);
    // The height of `page` in a web view `width` wide: the page itself laid
    // out, so a row is as tall as what draws it (its lines, at their height).
    static double pageHeight(const std::string& page, double width);
    // Fills the post's HTML texts and measured heights unless already filled,
    // both from the post cut to kMaxShownLength.
    static void fillDisplay(TalkInfo& post);
};

} // namespace hs
