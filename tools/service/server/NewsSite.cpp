/*
 * Routes the news paths and builds their replies from the topic and article tables, which it only
 * reads. Picture requests are rewritten to the file host's own folder, and one path gives an
 * article as a web page. The other three calls answer in JSON and first have to pass the method
 * and site checks in handleNews. The JSON detail and the web page load their article through the
 * same lookup, but only the page turns it into HTML.
 */
#include "server/NewsSite.h"

#include "core/HtmlText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>

namespace hs::service {

using platform::Json;

namespace {

constexpr const char* kNewsSiteId = "1002901";
constexpr const char* kNewsPicturePrefix = "/cms/upload/";

// Carries an empty list, so a refusal has the same fields as a list reply.
Json newsRefused(const std::string& desc)
{
    return {{"result", 0}, {"desc", desc}, {"msglist", Json::array()}};
}

// Anything but one to nine digits gives the fallback, including "12a" and "-1". A fallback of -1
// therefore marks a missing or malformed id, as no caller can send that value.
long long newsNumber(const ServiceRequest& request, const char* name, long long fallback)
{
    const std::string value = request.field(name);
    if (value.empty() || value.find_first_not_of("0123456789") != std::string::npos || value.size() > 9)
        return fallback;
    return std::atoll(value.c_str());
}

ServiceReply newsTopicList(ServiceContext& context, const ServiceRequest& request)
{
    // Sizes are held to 1 to 100 and pages start at 1, so the offset is never negative: page 2 of
    // 25 rows skips 25.
    const long long size = std::clamp(newsNumber(request, "page_size", 25), 1LL, 100LL);
    const long long page = std::max(1LL, newsNumber(request, "page", 1));
    Json list = Json::array();
    for (const auto& row : context.store.query(
             "SELECT id, title, description FROM news_topics WHERE listed = 1 ORDER BY id LIMIT ? OFFSET ?",
             {size, (page - 1) * size}))
        list.push_back(
            {{"topic_id", number(row, 0)}, {"topic_title", text(row, 1)}, {"topic_desc", text(row, 2)}});
    return ServiceReply::json({{"result", 1}, {"desc", ""}, {"msglist", std::move(list)}});
}

ServiceReply newsTopicPage(ServiceContext& context, const ServiceRequest& request)
{
    const long long topic = newsNumber(request, "topic_id", -1);
    // Looked up first so that an unknown topic is told apart from one without articles, which gets
    // an empty list. The listed flag isn't asked for: a topic left out of the topic list still
    // opens by its id.
    if (!context.store.queryOne("SELECT id FROM news_topics WHERE id = ?", {topic}))
        return ServiceReply::json(newsRefused("栏目不存在"));
    const long long size = std::clamp(newsNumber(request, "page_size", 25), 1LL, 100LL);
    // The page number is the field "pages" here, but "page" in the topic list.
    const long long page = std::max(1LL, newsNumber(request, "pages", 1));
    Json list = Json::array();
    for (const auto& row :
        context.store.query("SELECT id, title, time, picture FROM news_articles "
                            "WHERE topic_id = ? ORDER BY time DESC, id DESC LIMIT ? OFFSET ?",
            {topic, size, (page - 1) * size})) {
        Json entry{{"msg_id", std::to_string(number(row, 0))}, {"msg_title", text(row, 1)},
            {"msg_time", text(row, 2)}, {"click", false}, {"state", "1"}};
        // Without a picture the field is left out altogether, not sent empty.
        if (!text(row, 3).empty())
            entry["msg_img"] = context.filesBaseURL + "/files/pictures/" + text(row, 3);
        list.push_back(std::move(entry));
    }
    return ServiceReply::json({{"result", 1}, {"desc", ""}, {"msglist", std::move(list)}});
}

// Both callers read the columns by position (title, time, content, picture), so a change of order
// here has to be made in both.
std::optional<Row> newsArticle(ServiceContext& context, const ServiceRequest& request)
{
    const long long id = newsNumber(request, "msg_id", -1);
    return context.store.queryOne(
        "SELECT title, time, content, picture FROM news_articles WHERE id = ?", {id});
}

ServiceReply newsArticleDetail(ServiceContext& context, const ServiceRequest& request)
{
    auto row = newsArticle(context, request);
    if (!row)
        return ServiceReply::json({{"result", 0}, {"desc", "文章不存在"}});
    // Pictures are named as the content server writes them: "null/upload/<name>".
    return ServiceReply::json({{"result", 1}, {"desc", ""}, {"info_title", text(*row, 0)},
        {"info_time", text(*row, 1)}, {"info_content", text(*row, 2)},
        {"info_image", text(*row, 3).empty() ? std::string() : "null/upload/" + text(*row, 3)}});
}

ServiceReply newsArticlePage(ServiceContext& context, const ServiceRequest& request)
{
    // The no-scripts head goes in before any article text, and the page for a missing article gets
    // it as well.
    std::string html = std::string("<html><head><meta charset=\"utf-8\">") + HtmlText::kNoScriptsHead
        + "<style>body{font-family:sans-serif;margin:12px;color:#333}h3{margin:0 0 6px}"
          ".time{color:#999;font-size:13px}p{line-height:1.6}</style></head><body>";
    auto row = newsArticle(context, request);
    if (!row) {
        html += "<p>文章不存在</p></body></html>";
        return ServiceReply::bytes(html, "text/html; charset=utf-8", 404);
    }
    // Stored text is escaped wherever it enters the page, so a "<" in a title shows as a character
    // instead of opening a tag.
    html += "<h3>" + HtmlText::escape(text(*row, 0)) + "</h3><div class=\"time\">"
        + HtmlText::escape(text(*row, 1)) + "</div>";
    if (!text(*row, 3).empty())
        // As wide as the text column (the screen less the body's margins): no lopsided gap.
        html += "<p><img width=\"296\" src=\"/files/pictures/" + HtmlText::escape(text(*row, 3)) + "\"></p>";
    std::string body = text(*row, 2);
    // Done before escaping, which would turn the entity's ampersand into text and show "&nbsp;" to
    // the reader. Other markup in the content is not interpreted and appears as written.
    for (size_t at = body.find("&nbsp;"); at != std::string::npos; at = body.find("&nbsp;", at + 1))
        body.replace(at, 6, " ");
    html += "<p>" + HtmlText::escape(body) + "</p></body></html>";
    return ServiceReply::bytes(html, "text/html; charset=utf-8", 200);
}

} // namespace

std::optional<ServiceReply> handleNews(ServiceContext& context, const ServiceRequest& request)
{
    const std::string& path = request.path;
    // Comes ahead of the method and site checks, so a picture needs neither a POST nor a site_id.
    if (path.rfind(kNewsPicturePrefix, 0) == 0) {
        ServiceRequest picture = request;
        picture.path = "/files/pictures/" + path.substr(std::string(kNewsPicturePrefix).size());
        return serveFile(context, picture);
    }
    if (path == "/cms/client/showArticle.jsp")
        return newsArticlePage(context, request);
    // The article list is accepted with and without a closing slash; the other paths must match
    // exactly.
    const bool topicList = path == "/cms/client/gettopiclist",
               topicPage = path == "/cms/client/gettopicinfolist" || path == "/cms/client/gettopicinfolist/",
               detail = path == "/cms/client/getinfodetail";
    if (!topicList && !topicPage && !detail)
        return std::nullopt;
    // Checked only once the path is known to be one of the three, so other paths still return
    // nothing, whatever their method.
    if (request.method != "POST")
        return ServiceReply::bytes("Method Not Allowed", "text/plain", 405);
    if (request.field("site_id") != kNewsSiteId)
        return ServiceReply::json(newsRefused("站点不存在"));
    if (topicList)
        return newsTopicList(context, request);
    return topicPage ? newsTopicPage(context, request) : newsArticleDetail(context, request);
}

} // namespace hs::service
