/*
 * Answers the learning side's requests from the store's tables, keeping no state of its own
 * between them. The handle functions return nothing for a path that isn't theirs, so the caller
 * can go on to another handler, while the two resource commands are registered by name with the
 * command server. Numbers sent by the caller pass through one strict reader before they become
 * page offsets, row ids or an array index. The upload runs in a fixed order: owner, arguments,
 * quota and limits, then the file, then its row, with the file discarded if the row is refused.
 */
#include "server/LearningSites.h"

#include "platform/foundation/Deployment.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <iterator>

namespace hs::service {

using platform::Json;

namespace {

constexpr const char* kVideoList = "/lvs/resource/video/list";
constexpr const char* kOlderDiskUpload = "/api/disk.uploaddiskfile";
// The older net disk's categories, by folder number; an upload keeps its category as its description.
constexpr const char* kOlderDiskCategories[] = {"默认分类", "教育专区", "趣味游戏", "精品软件", "应用文书", "其他文件"};

// Takes plain digits only, so a sign, a space or an empty field gives nothing and a result is
// never negative. The limit of nine digits keeps stoll from throwing and later products within 64
// bits: the largest page times 50 rows is about 50 billion.
std::optional<long long> learningNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    return std::stoll(text);
}

// ".<ext>" of a file name: up to eight letters or digits, lower-cased; ".bin" otherwise.
std::string learningExtension(const std::string& fileName)
{
    // Only the last dot counts: "a.tar.gz" gives ".gz", while "notes" and "notes." give ".bin".
    const size_t dot = fileName.rfind('.');
    if (dot == std::string::npos || dot + 1 >= fileName.size() || fileName.size() - dot - 1 > 8)
        return ".bin";
    std::string extension = fileName.substr(dot + 1);
    // The lambda takes unsigned char because isalnum is undefined for negative values, which the
    // bytes of a UTF-8 name can be where char is signed.
    if (!std::all_of(extension.begin(), extension.end(), [](unsigned char c) { return std::isalnum(c); }))
        return ".bin";
    std::transform(extension.begin(), extension.end(), extension.begin(),
        [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return "." + extension;
}

Json learningResourceListReply(ServiceContext& context, const CommandCall& call)
{
    // A missing or unreadable tag counts as 1, newest first, but a readable one outside 1 to 3 is
    // refused: "abc" gets a list, "7" an error.
    const long long tag = learningNumber(call.field("tag")).value_or(1);
    // Read for tag 3 alone, so a search text sent along with another ordering doesn't filter its
    // list.
    const std::string keyword = tag == 3 ? call.field("keystring") : "";
    if (tag < 1 || tag > 3)
        return {{"result", "0"}, {"desc", "排序方式错误"}, {"reslist", Json::array()}};
    if (tag == 3 && keyword.empty())
        return {{"result", "0"}, {"desc", "请输入搜索内容"}, {"reslist", Json::array()}};
    // Out-of-range sizes are pulled to the nearest limit, not refused: "200" gives 50 rows and "0"
    // gives 1, while an unreadable size gives 10. Page 3 of 10 rows then skips 20.
    const long long size = std::clamp(learningNumber(call.field("page_size")).value_or(10), 1LL, 50LL);
    const long long page = std::max(1LL, learningNumber(call.field("page_num")).value_or(1));
    // A fixed column of this file, never outside input.
    const std::string key = tag == 2 ? "down_count" : "uploaded_at";
    // An empty filter switches its condition off. Each value is bound once for that test and again
    // for every comparison, so the value list must keep the order and number of the question
    // marks. Grades match when either one begins with the other: "ab" finds both "a" and "abc".
    // The id in the ordering settles ties, so rows with equal keys keep their places from page to
    // page.
    const std::string type = call.field("type_id"), subject = call.field("subject_id");
    const std::string grade = call.field("grade_id"), version = call.field("version");
    Json list = Json::array();
    for (const auto& row : context.store.query(
             "SELECT id, title, res_type FROM learning_resources WHERE (? = '' OR type_id = ?) "
             "AND (? = '' OR subject = ?) AND (? = '' OR grade = ? OR instr(grade, ?) = 1 OR instr(?, grade) = 1) "
             "AND (? = '' OR version = ?) AND (? = '' OR instr(title, ?) > 0 OR instr(info, ?) > 0) ORDER BY "
                 + key + " DESC, id DESC LIMIT ? OFFSET ?",
             {type, type, subject, subject, grade, grade, grade, grade, version, version, keyword, keyword, keyword,
                 size, (page - 1) * size}))
        list.push_back({{"res_id", std::to_string(number(row, 0))}, {"res_name", text(row, 1)},
            {"res_type", text(row, 2)}});
    return {{"result", "1"}, {"desc", ""}, {"reslist", std::move(list)}};
}

Json learningResourceDetailReply(ServiceContext& context, const CommandCall& call)
{
    const long long id = learningNumber(call.field("res_id")).value_or(0);
    // The reply below picks columns by their position in this SELECT, so a column added anywhere
    // but at the end shifts the numbers used there.
    auto row = context.store.queryOne("SELECT id, title, info, grade, subject, version, res_type, file, size, "
                                      "view_count, down_count, uploaded_at FROM learning_resources WHERE id = ?",
        {id});
    if (!row)
        return {{"result", "0"}, {"desc", "资源不存在"}};
    // The row was read before this update, so the reply adds one itself: a stored 41 becomes 42
    // and is shown as 42. Adding inside the SQL keeps simultaneous views from overwriting each
    // other's count.
    context.store.update("UPDATE learning_resources SET view_count = view_count + 1 WHERE id = ?", {id});
    return {{"result", "1"}, {"desc", ""}, {"res_id", std::to_string(id)}, {"res_name", text(*row, 1)},
        {"res_info", text(*row, 2)}, {"upload_time", text(*row, 11)}, {"grade", text(*row, 3)},
        {"subject", text(*row, 4)}, {"version", text(*row, 5)}, {"view_count", std::to_string(number(*row, 9) + 1)},
        {"down_count", std::to_string(number(*row, 10))}, {"res_type", text(*row, 6)}, {"res_size", text(*row, 8)},
        {"res_url", context.filesBaseURL + text(*row, 7)}};
}

} // namespace

std::optional<ServiceReply> handleVideoServer(ServiceContext& context, const ServiceRequest& request)
{
    // Tested before the thumbnail prefix, which this path also begins with; a GET of the list thus
    // gets 405 instead of being looked up as a file.
    if (request.path == kVideoList) {
        if (request.method != "POST")
            return ServiceReply::bytes("Method Not Allowed", "text/plain", 405);
        Json msg = Json::array();
        for (const auto& row : context.store.query(
                 "SELECT title, description, picture, film, source, created_at FROM videos ORDER BY created_at DESC"))
            msg.push_back({{"title", text(row, 0)}, {"description", text(row, 1)}, {"imageUrl", text(row, 2)},
                {"videoUrl", text(row, 3)}, {"froms", text(row, 4)}, {"createdAt", text(row, 5)}});
        return ServiceReply::json({{"code", "0"}, {"msg", std::move(msg)}});
    }
    // Thumbnails: "/lvs/<folder>/<name>" is the file host's "/files/<folder>/<name>".
    if (request.path.rfind("/lvs/", 0) == 0 && request.method == "GET") {
        // The request is const, so a copy carries the new path, with everything else as it was
        // sent. Dropping the five characters of "/lvs/" turns "/lvs/a/b.png" into
        // "/files/a/b.png".
        ServiceRequest file = request;
        file.path = "/files/" + request.path.substr(5);
        return serveFile(context, file);
    }
    return std::nullopt;
}

std::optional<ServiceReply> handleStoreLookup(ServiceContext& context, const ServiceRequest& request)
{
    if (request.path != "/lookup")
        return std::nullopt;
    const std::string id = request.field("id");
    // An empty id is ruled out first, so it can't match a store identifier that is itself empty.
    const bool developer = !id.empty() && id == platform::Deployment::value("STORE_APP_ID");
    Json results = Json::array();
    // Bound as 1, the first condition holds for every row and lists the whole market; bound as 0,
    // it leaves only the row of that track id. A stored track_id must begin with a number, since
    // stoll throws on anything else.
    for (const auto& row : context.store.query(
             "SELECT track_id, name, version, size_bytes, icon FROM market_apps WHERE ? OR track_id = ? ORDER BY id",
             {static_cast<long long>(developer), id}))
        results.push_back({{"trackId", std::stoll(text(row, 0))}, {"trackName", text(row, 1)},
            {"version", text(row, 2)}, {"fileSizeBytes", text(row, 3)},
            {"artworkUrl60", context.filesBaseURL + text(row, 4)}});
    const auto count = static_cast<long long>(results.size());
    return ServiceReply::json({{"resultCount", count}, {"results", std::move(results)}});
}

std::optional<ServiceReply> handleOlderDiskUpload(ServiceContext& context, const ServiceRequest& request)
{
    if (request.path != kOlderDiskUpload)
        return std::nullopt;
    if (request.method != "POST")
        return ServiceReply::bytes("Method Not Allowed", "text/plain", 405);
    auto owner = context.store.tokenSubject(request.field("access_token"), "partner");
    if (!owner)
        return ServiceReply::json({{"result", 0}, {"desc", "登录已失效,请重新登录"}});
    request.prove(userOwner(*owner));
    const auto folder = learningNumber(request.field("folder_id"));
    // Doubles as the bounds check for the array index used further down: with six categories "5"
    // is the last accepted, and the reader has already ruled out negatives.
    if (!folder || *folder >= static_cast<long long>(std::size(kOlderDiskCategories)))
        return ServiceReply::json({{"result", 0}, {"desc", "分类不存在"}});
    // Only the first part of this name is looked at, and an empty one counts as no file.
    auto file = std::find_if(
        request.files.begin(), request.files.end(), [](const UploadPart& part) { return part.name == "fileupload"; });
    if (file == request.files.end() || file->size() == 0)
        return ServiceReply::json({{"result", 0}, {"desc", "没有文件"}});
    if (auto refusal = context.quota.chargeWrite(userOwner(*owner)))
        return ServiceReply::json({{"result", 0}, {"desc", *refusal}});
    if (auto refusal = overCap(file->fileName, kMaxFileName, "文件名"))
        return ServiceReply::json({{"result", 0}, {"desc", *refusal}});
    // The last check before anything is stored, so a refusal up to here leaves no file to take
    // back.
    if (auto refusal = uploadRefusal(context, userOwner(*owner), *file, UploadKind::File))
        return ServiceReply::json({{"result", 0}, {"desc", *refusal}});
    const std::string address = storeUpload(context, "downloads", *file, learningExtension(file->fileName));
    // An upload without a name has no extension either, so it becomes "upload.bin".
    const std::string name = file->fileName.empty() ? "upload" + learningExtension(file->fileName) : file->fileName;
    // The personal disk (class 0) of the token's owner; the file's category is its description.
    // Its fields count against the day as the file does; a refused row takes the file back.
    const auto refusal = insertChargedRow(context, userOwner(*owner),
        "INSERT INTO community_netdisk(owner_id, class_id, file_name, file_desc, file, uploaded_at) "
        "VALUES(?, 0, ?, ?, ?, ?)",
        {*owner, name, std::string(kOlderDiskCategories[*folder]),
            address.substr(context.filesBaseURL.size()), serviceNow()});
    if (refusal)
        discardUpload(context, userOwner(*owner), *file, address);
    return ServiceReply::json(
        refusal ? Json{{"result", 0}, {"desc", *refusal}} : Json{{"result", 1}, {"desc", "上传成功"}});
}

// Decides by the whole path alone, without looking at which command the envelope holds.
bool isStudyResCommand(const ServiceRequest& request)
{
    return request.path == "/api/res/getreslist" || request.path == "/terminal.do";
}

void addStudyResCommands(CommandServer& server)
{
    server.on("getreslist", learningResourceListReply);
    server.on("getresinfo", learningResourceDetailReply);
}

} // namespace hs::service
