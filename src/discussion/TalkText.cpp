#include "discussion/TalkText.h"

#include "platform/web/HtmlPage.h"

#include "clients/discussion/TalkInfo.h"
#include "discussion/DiscussionText.h"
#include "discussion/TalkForwardBox.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/FileSystem.h"
#include "platform/foundation/Regex.h"
#include "platform/render/LineMarks.h"
#include "platform/ui/ScrollView.h"
#include "platform/web/HtmlPage.h"
#include "platform/web/WebView.h"
#include "widgets/CodeMarkup.h"
#include "widgets/EmojiManager.h"
#include "widgets/ShownText.h"

#include <cmath>
#include <set>
#include <string_view>

namespace hs {

using namespace platform;

std::string TalkText::emotionDirPath()
{
    const std::string path = AppPaths::home() + "/Library/" + kEmotionFolderName;
    if (!FileSystem::exists(path))
        FileSystem::makeDirectories(path);
    return path;
}

std::string TalkText::baseURL()
{
    return "file://" + emotionDirPath() + "/";
}

int TalkText::fillEmotionFolder()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::set<std::string>& filled = *new std::set<std::string>;
    const std::string folder = emotionDirPath();
    if (!filled.insert(folder).second)
        return 0;
    int copied = 0;
    for (const auto& entry : EmojiManager::sharedInstance().entries()) {
        const std::string target = folder + "/" + entry.token + ".png";
        if (FileSystem::exists(target))
            continue;
        const std::string source = AppPaths::bundleResource(entry.token + ".png");
        if (source.empty())
            continue;
        // A missing picture or a failed copy only leaves that emoticon as a broken image.
        if (const auto bytes = FileSystem::readFile(source); bytes && FileSystem::writeAtomically(target, *bytes, 0644))
            ++copied;
    }
    return copied;
}

std::string TalkText::html(const std::string& text)
{
    static const Regex codes("\\[[a-zA-Z0-9\\u4e00-\\u9fa5]+\\]");
    std::map<std::string, std::string> files;
    for (const auto& [code, token] : EmojiManager::sharedInstance().emojiTable())
        files.emplace(code, token + ".png");
    // CodeMarkup escapes the text and the picture name alike.
    return CodeMarkup::fromCodes(text, codes, files);
}

std::shared_ptr<WebView> TalkText::textView(const Rect& frame)
{
    auto web = std::make_shared<WebView>(frame);
    web->setUserInteractionEnabled(false);
    web->setBackgroundColor(Color::clear());
    web->scrollView()->setBackgroundColor(Color::clear());
    return web;
}

long long TalkText::number(const std::string& text)
{
    try {
        return std::stoll(text);
    } catch (const std::exception&) {
        return 0;
    }
}

std::string TalkText::breakable(const std::string& html)
{
    // After every character of text (not inside a tag or an entity), so the
    // page may break a line anywhere, as the label that measures it does.
    static constexpr const char* kZeroWidthSpace = "\xE2\x80\x8B";
    std::string out;
    out.reserve(html.size() * 2);
    bool inTag = false, inEntity = false;
    for (size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        out += c;
        if (inTag) {
            inTag = c != '>';
            continue;
        }
        if (c == '<') {
            inTag = true;
            continue;
        }
        if (c == '&')
            inEntity = true;
        if (inEntity) {
            inEntity = c != ';';
            if (inEntity)
                continue;
        }
        // Only at the end of a character: the next byte is no continuation byte.
        const bool endOfCharacter
            = i + 1 >= html.size() || (static_cast<unsigned char>(html[i + 1]) & 0xC0) != 0x80;
        if (endOfCharacter && c != ' ' && c != '\n' && c != '\t'
            && !platform::startsWithClosingMark(std::string_view(html).substr(i + 1)))
            out += kZeroWidthSpace;
    }
    return out;
}

std::string TalkText::page(const std::string& text)
{
    // No page margin, the font the heights are measured with, and no page
    // colour of its own: the forward box's grey shows through.
    return "<html style=\"background:transparent\"><body "
           "style=\"margin:0;padding:0;background:transparent;font-size:"
        + std::to_string(int(DiscussionText::kFontSize)) + "px\">" + breakable(html(text)) + "</body></html>";
}

double TalkText::pageHeight(const std::string& page, double width)
{
    // Laid out as the web view lays it out: the same engine, fonts, line
    // height and emoticon sizes (their tags give them), at the view's width.
    platform::HtmlPage measured(page, baseURL(), {});
    return std::ceil(measured.layout(width, kMeasureViewportHeight));
}

void TalkText::fillDisplay(TalkInfo& post)
{
    if (post.m_contentHeight > 0)
        return;
    // The page and the height are of the same text: the post as shown, cut
    // before its codes are looked for. The post itself stays whole.
    const std::string shown = ShownText::cut(post.m_strMessage, kMaxShownLength);
    post.m_strHtmlMessage = page(shown);
    post.m_contentHeight = pageHeight(post.m_strHtmlMessage, kTextWidth);
    if (post.isForward()) {
        const std::string forwarded = ShownText::cut(post.m_strO_message, kMaxShownLength);
        post.m_strO_htmlMessage = page(forwarded);
        post.m_oContentHeight = pageHeight(post.m_strO_htmlMessage, TalkForwardBox::kTextWidth);
    }
}

} // namespace hs
