// The terminal's school news: a class's items newest first, in pages after a
// cursor item, and one item in full. The teachers of a class and the parents of
// its children read its news; anyone else is refused.
#include "server/CommandServer.h"

#include "platform/foundation/Json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <optional>
#include <string>
#include <variant>

namespace hs::service {

using platform::Json;

namespace {

// A larger page_size is lowered to this, not refused: 200 gives 50 rows.
constexpr long long kMaxSchoolNewsPage = 50;

Json schoolNewsRefused(const std::string& desc)
{
    return {{"result", 0}, {"desc", desc}};
}

// A row id of at most 12 digits.
std::optional<long long> schoolNewsNumber(const std::string& text)
{
    // Signs, spaces and empty text fail here, and 12 digits fit a long long, so the stoll below
    // can't throw.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

// The children table is asked only when no teaching row matches; one matching row in either is
// enough.
bool schoolNewsReader(ServiceStore& store, long long user, long long classId)
{
    return store.queryOne("SELECT 1 FROM teaching WHERE user_id = ? AND class_id = ?", {user, classId})
        || store.queryOne("SELECT 1 FROM children WHERE parent_id = ? AND class_id = ? LIMIT 1", {user, classId});
}

Json schoolNewsList(ServiceContext& context, const CommandCall& call)
{
    const auto classId = schoolNewsNumber(call.field("Clazz_id"));
    // The id is checked before it is dereferenced, so malformed text and an unknown class get the
    // same refusal.
    if (!classId || !context.store.queryOne("SELECT 1 FROM classes WHERE id = ?", {*classId}))
        return schoolNewsRefused("班级不存在");
    if (!schoolNewsReader(context.store, *call.subject, *classId))
        return schoolNewsRefused("无权查看该班新闻");
    // An empty cursor is refused, so the first page has to be asked for with "0".
    const auto cursor = schoolNewsNumber(call.field("news_id"));
    const auto size = schoolNewsNumber(call.field("page_size"));
    if (!cursor || !size || *size < 1)
        return schoolNewsRefused("参数错误");
    // "0" is the first page; any other cursor lists the items older than it.
    const auto rows = context.store.query(
        "SELECT id, title, inserted_at FROM school_news WHERE class_id = ? AND (? = 0 OR id < ?) "
        "ORDER BY id DESC LIMIT ?",
        {*classId, *cursor, *cursor, std::min(*size, kMaxSchoolNewsPage)});
    // Starts as an array so that a page without rows is sent as [] and not null.
    Json items = Json::array();
    for (const auto& row : rows)
        items.push_back({{"news_id", std::to_string(number(row, 0))}, {"news_name", text(row, 1)},
            {"insert_time", text(row, 2)}});
    // No next cursor is sent: the last item's news_id serves as one. With 23 items and a page_size
    // of 20, the second page holds 3.
    return {{"result", 1}, {"desc", ""}, {"msglist", std::move(items)}};
}

Json schoolNewsDetail(ServiceContext& context, const CommandCall& call)
{
    const auto newsId = schoolNewsNumber(call.field("News_id"));
    // A malformed id skips the query and ends in the same refusal as an id without a row.
    const auto row = newsId ? context.store.queryOne("SELECT id, class_id, title, content, picture, reporter, "
                                                     "inserted_at FROM school_news WHERE id = ?",
                                  {*newsId})
                            : std::nullopt;
    if (!row)
        return schoolNewsRefused("新闻不存在");
    // The class is taken from the stored row, not from the request, so naming one's own class
    // opens no other class's item.
    if (!schoolNewsReader(context.store, *call.subject, number(*row, 1)))
        return schoolNewsRefused("无权查看该新闻");
    const bool hasPicture = !std::holds_alternative<std::monostate>((*row)[4]);
    // Without a picture image_url is still present, as null. Here news_id is a number, while the
    // list sends it as a string.
    Json item{{"news_id", number(*row, 0)}, {"news_name", text(*row, 2)}, {"news_content", text(*row, 3)},
        {"image_url", hasPicture ? Json(context.filesBaseURL + text(*row, 4)) : Json()},
        {"user_name", text(*row, 5)}, {"insert_time", text(*row, 6)}};
    return {{"result", 1}, {"desc", ""}, {"msglist", Json::array({std::move(item)})}};
}

} // namespace

void addSchoolNewsCommands(CommandServer& server)
{
    server.on("getschoolnewslist", schoolNewsList);
    server.on("getschoolnewsinfo", schoolNewsDetail);
}

} // namespace hs::service
