// The terminal's class discussion: the members of a class (its teachers, the
// parents of its children and the users placed in it) list its posts, write
// posts and forwards of its posts, comment on them and upload pictures for
// their posts. Texts hold 140 characters at most; a picture named by a post
// must be one its writer uploaded.
#include "server/CommandServer.h"

#include "core/ServerConfig.h"

#include <nlohmann/json.hpp>
#include <openssl/crypto.h>

#include <limits>

namespace hs::service {

using platform::Json;

namespace {

// Compared with characterCount rather than with the string's size, since one Chinese character
// takes three bytes in UTF-8.
constexpr size_t kDiscussTextLimit = 140;

// Result 0 with a text for the user. The handlers return it as an ordinary reply, so a refusal
// never travels as an exception.
Json discussRefused(const std::string& desc)
{
    return {{"result", 0}, {"desc", desc}};
}

// A positive decimal id of at most 12 digits.
std::optional<long long> discussId(const std::string& text)
{
    // Twelve digits stay far inside the range of long long, so stoll can neither overflow nor
    // throw. Signs and spaces fail the digit test, while "0" and "000" pass it and are turned down
    // by the value test below.
    if (text.empty() || text.size() > 12 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const long long value = std::stoll(text);
    return value > 0 ? std::optional(value) : std::nullopt;
}

// A missing or non-numeric size reads as 0 and becomes the full page of 50. So "20" gives 20,
// while "-3" and "51" both give 50.
long long discussPageSize(const CommandCall& call)
{
    const long long size = std::atoll(call.field("page_size").c_str());
    return size <= 0 || size > 50 ? 50 : size;
}

// The cursor is an exclusive upper bound: the lists ask for ids below it, newest first, so a
// client sends the smallest id it holds to get the next page. Without a usable cursor the bound is
// the largest number, and the page starts at the newest row.
long long discussCursor(const CommandCall& call)
{
    const long long cursor = std::atoll(call.field("msgid").c_str());
    return cursor <= 0 ? std::numeric_limits<long long>::max() : cursor;
}

// The numbered parameters let two arguments serve all three tests. The outer SELECT gives one row
// or none, so the presence of a row is the answer. discussSignedForward looks for a user's classes
// in the same three tables; a new kind of membership has to be added in both places.
bool discussMember(ServiceContext& context, long long user, long long clazz)
{
    return context.store
        .queryOne("SELECT 1 WHERE EXISTS(SELECT 1 FROM teaching WHERE user_id = ?1 AND class_id = ?2) "
                  "OR EXISTS(SELECT 1 FROM children WHERE parent_id = ?1 AND class_id = ?2) "
                  "OR EXISTS(SELECT 1 FROM users WHERE id = ?1 AND class_id = ?2)",
            {user, clazz})
        .has_value();
}

// The class of a post the user may read.
std::optional<long long> discussPostClass(ServiceContext& context, const std::string& postId, long long user)
{
    const auto post = discussId(postId);
    if (!post)
        return std::nullopt;
    const auto row = context.store.queryOne("SELECT class_id FROM discuss_posts WHERE id = ?", {*post});
    // An unknown post and a post of a class the user is not in give the same empty result, so the
    // callers' refusals do not tell which it was.
    if (!row || !discussMember(context, user, number(*row, 0)))
        return std::nullopt;
    return number(*row, 0);
}

// Returns the reason to refuse, or nothing when the text may be stored: a set value means stop.
std::optional<std::string> discussTextRefusal(const std::string& content)
{
    // An empty text has no such character either, so this one test covers empty and blank texts.
    if (content.find_first_not_of(" \t\r\n") == std::string::npos)
        return "内容不能为空";
    if (characterCount(content) > kDiscussTextLimit)
        return "内容过长,最多" + std::to_string(kDiscussTextLimit) + "字";
    return std::nullopt;
}

// The tags are matched exactly, case included; an empty or unknown tag counts as the web page.
std::string discussOrigin(const std::string& tag)
{
    if (tag == "I01")
        return "iPhone客户端";
    if (tag == "a03")
        return "Android客户端";
    return "网页";
}

// Times as the terminal's database prints them.
std::string discussTime(const std::string& time)
{
    return time.empty() ? time : time + ".0";
}

// A writer's picture as the board gives it: the folder of the person's
// pictures, to which the client adds the size it shows ("small").
std::string discussUserImage(ServiceContext& context, const std::string& userId)
{
    return context.communityBaseURL + "/avatar/" + userId + "/";
}

// discussPost reads these columns by position, 0 to 10, and discussList reads column 3, so a
// change of order must be made there too. The queries using the list must name their tables p, u
// and c. Forwards are left out of the comment count because each is counted as a post by the
// second subquery.
constexpr const char* kDiscussPostColumns
    = "p.id, p.content, p.picture, p.o_id, p.origin, p.sent_at, u.id, u.name, c.name, "
      "(SELECT COUNT(*) FROM discuss_comments m WHERE m.post_id = p.id AND m.forward = 0), "
      "(SELECT COUNT(*) FROM discuss_posts f WHERE f.o_id = p.id)";

// The prefix lets one reply object hold two posts: the post itself under "" and the one it
// forwards under "o_". The writer's name is "userName" for the first and "o_username" for the
// second, so that key changes its spelling as well as its prefix.
Json discussPost(ServiceContext& context, const Row& row, const std::string& prefix)
{
    const std::string picture = text(row, 2);
    // The row holds only the path from "/files/" on, and the base address is put before it here. A
    // post without a picture keeps an empty text instead of a bare base address.
    return {{prefix + "id", text(row, 0)}, {prefix + "message", text(row, 1)},
        {prefix + "imgurl", picture.empty() ? "" : context.filesBaseURL + picture},
        {prefix + "org", discussOrigin(text(row, 4))}, {prefix + "time", discussTime(text(row, 5))},
        {prefix + "userid", text(row, 6)},
        {prefix + (prefix.empty() ? "userName" : "username"), text(row, 7)},
        {prefix + "userimage", discussUserImage(context, text(row, 6))},
        {prefix + "clazz_name", text(row, 8)}, {prefix + "comment_count", text(row, 9)},
        {prefix + "forward_count", text(row, 10)}};
}

// The inner joins give no row when the post, its writer or its class is gone, so a caller must
// expect nothing back.
std::optional<Row> discussPostRow(ServiceContext& context, long long post)
{
    return context.store.queryOne(std::string("SELECT ") + kDiscussPostColumns
            + " FROM discuss_posts p JOIN users u ON u.id = p.user_id JOIN classes c ON c.id = p.class_id "
              "WHERE p.id = ?",
        {post});
}

Json discussList(ServiceContext& context, const CommandCall& call)
{
    const auto clazz = discussId(call.field("clazz_id"));
    if (!clazz || !discussMember(context, *call.subject, *clazz))
        return discussRefused("不是该班级的成员");
    const auto rows = context.store.query(std::string("SELECT ") + kDiscussPostColumns
            + " FROM discuss_posts p JOIN users u ON u.id = p.user_id JOIN classes c ON c.id = p.class_id "
              "WHERE p.class_id = ? AND p.id < ? ORDER BY p.id DESC LIMIT ?",
        {*clazz, discussCursor(call), discussPageSize(call)});
    Json list = Json::array();
    for (const auto& row : rows) {
        Json post = discussPost(context, row, "");
        // "0" stands for a post that forwards nothing. For a forward, the update below overwrites
        // it, as the prefix "o_" and the key "id" make "o_id" again. When the forwarded post can
        // no longer be read, the "0" stays and the forward is listed as a plain post.
        post["o_id"] = "0";
        if (const long long original = number(row, 3); original > 0)
            if (auto forwarded = discussPostRow(context, original))
                post.update(discussPost(context, *forwarded, "o_"));
        list.push_back(std::move(post));
    }
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

Json discussAdd(ServiceContext& context, const CommandCall& call)
{
    const long long me = *call.subject;
    const auto clazz = discussId(call.field("clazz_id"));
    if (!clazz || !discussMember(context, me, *clazz))
        return discussRefused("不是该班级的成员");
    const std::string content = call.field("content");
    if (auto refusal = discussTextRefusal(content))
        return discussRefused(*refusal);
    long long original = 0;
    // Only the text "0" means a new post. Anything else, an empty text included, must be the id of
    // a post the user may read.
    if (call.field("o_id") != "0") {
        const auto forwarded = discussPostClass(context, call.field("o_id"), me);
        // A forward stays in the class of its original. discussForwards relies on this when it
        // checks the reader against the original's class alone.
        if (!forwarded || *forwarded != *clazz)
            return discussRefused("转发的讨论不存在");
        // Safe to dereference, as discussPostClass has just parsed the same text. The id is that
        // of the post named, even if that is itself a forward: when post 9 forwards 5 and is
        // forwarded in turn, the new post holds 9, not 5.
        original = *discussId(call.field("o_id"));
    }
    std::string picture;
    if (const std::string name = call.field("picpath"); !name.empty()) {
        // Bound to the writer as well as the name, so another user's picture is answered like one
        // that does not exist. The post keeps the stored path, not the name the client sent.
        const auto stored
            = context.store.queryOne("SELECT path FROM discuss_pictures WHERE name = ? AND user_id = ?", {name, me});
        if (!stored)
            return discussRefused("图片不存在");
        picture = text(*stored, 0);
    }
    // The values stand in the column order of the INSERT below. The origin is cut to eight bytes
    // because it is the client's own text and is stored as sent.
    const SqliteArguments post{
        *clazz, me, content, picture, original, call.field("sendorigin").substr(0, 8), serviceNow()};
    const SqliteArguments forward{original, me, content, serviceNow()};
    // Both rows count against the day, the forward's copy of the text too.
    const auto bytes = storedFieldBytes(post) + (original > 0 ? storedFieldBytes(forward) : 0);
    // The bytes of both rows are charged in one call, and one transaction writes them, so a
    // failing second insert leaves no forward without its line under the original. The callback's
    // true reports the rows as stored.
    const auto refusal = storeChargedRows(context, userOwner(me), bytes, [&] {
        return context.store.transaction([&] {
            context.store.query(
                "INSERT INTO discuss_posts(class_id, user_id, content, picture, o_id, origin, "
                "sent_at) VALUES(?, ?, ?, ?, ?, ?, ?)",
                post);
            // A forward's own text also stands under the forwarded post, marked as a forward.
            if (original > 0)
                context.store.query(
                    "INSERT INTO discuss_comments(post_id, user_id, content, forward, sent_at) "
                    "VALUES(?, ?, ?, 1, ?)",
                    forward);
            return true;
        });
    });
    return refusal ? discussRefused(*refusal) : Json{{"result", 1}, {"desc", "发送成功"}};
}

Json discussComment(ServiceContext& context, const CommandCall& call)
{
    const long long me = *call.subject;
    if (!discussPostClass(context, call.field("id"), me))
        return discussRefused("讨论不存在或无权评论");
    const std::string content = call.field("content");
    if (auto refusal = discussTextRefusal(content))
        return discussRefused(*refusal);
    // With "forwardflag" "1" the row is marked as a forward and so stays out of both the comment
    // list and the comment count. No post is made here, so the forward count does not change.
    if (auto refusal = insertChargedRow(context, userOwner(me),
            "INSERT INTO discuss_comments(post_id, user_id, content, forward, sent_at) VALUES(?, ?, ?, ?, ?)",
            {*discussId(call.field("id")), me, content, call.field("forwardflag") == "1" ? 1 : 0,
                serviceNow()}))
        return discussRefused(*refusal);
    return {{"result", 1}, {"desc", "评论成功"}};
}

Json discussComments(ServiceContext& context, const CommandCall& call)
{
    if (!discussPostClass(context, call.field("id"), *call.subject))
        return discussRefused("讨论不存在或无权查看");
    // The same filter on forward as in the comment count, so the list and the number agree. The
    // cursor is a comment id here, not a post id.
    const auto rows = context.store.query(
        "SELECT m.id, m.content, m.sent_at, u.id, u.name FROM discuss_comments m JOIN users u ON u.id = m.user_id "
        "WHERE m.post_id = ? AND m.forward = 0 AND m.id < ? ORDER BY m.id DESC LIMIT ?",
        {*discussId(call.field("id")), discussCursor(call), discussPageSize(call)});
    Json list = Json::array();
    for (const auto& row : rows)
        list.push_back({{"comment_id", text(row, 0)}, {"text", text(row, 1)},
            {"time", discussTime(text(row, 2))}, {"userid", text(row, 3)}, {"userName", text(row, 4)},
            {"userimage", discussUserImage(context, text(row, 3))}});
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

Json discussForwards(ServiceContext& context, const CommandCall& call)
{
    if (!discussPostClass(context, call.field("id"), *call.subject))
        return discussRefused("讨论不存在或无权查看");
    // No class condition is needed: discussAdd lets a post be forwarded only within its own class,
    // and the reader was checked against that class above.
    const auto rows = context.store.query(std::string("SELECT ") + kDiscussPostColumns
            + " FROM discuss_posts p JOIN users u ON u.id = p.user_id JOIN classes c ON c.id = p.class_id "
              "WHERE p.o_id = ? AND p.id < ? ORDER BY p.id DESC LIMIT ?",
        {*discussId(call.field("id")), discussCursor(call), discussPageSize(call)});
    Json list = Json::array();
    for (const auto& row : rows)
        list.push_back(discussPost(context, row, ""));
    return {{"result", 1}, {"desc", ""}, {"msglist", list}};
}

Json discussPicture(ServiceContext& context, const CommandCall& call)
{
    const long long me = *call.subject;
    // The first generation names the class; the second sends none.
    if (const std::string clazz = call.field("clazz_id"); !clazz.empty()) {
        const auto id = discussId(clazz);
        if (!id || !discussMember(context, me, *id))
            return discussRefused("不是该班级的成员");
    }
    const UploadPart* picture = nullptr;
    // The loop does not stop at a match, so of several filled "fileupload" parts the last is
    // taken. The pointer leads into the request's own list and holds as long as the request does.
    for (const auto& part : call.request.files)
        if (part.name == "fileupload" && part.size() > 0)
            picture = &part;
    if (!picture)
        return discussRefused("缺少图片");
    // Asked before anything is stored, so a refusal here leaves nothing to undo.
    if (auto refusal = uploadRefusal(context, userOwner(me), *picture, UploadKind::Picture))
        return discussRefused(*refusal);
    const std::string address = storeUpload(context, "discuss", *picture, ".jpg");
    // Cuts the base address off, since discussPost puts it back when the post is listed. An
    // address ending in "/files/discuss/7.jpg" gives that path and the name "7.jpg". The code
    // relies on "/files/" being in the address, as substr throws without it.
    const std::string path = address.substr(address.find("/files/"));
    const std::string name = path.substr(path.find_last_of('/') + 1);
    if (auto refusal = insertChargedRow(context, userOwner(me),
            "INSERT INTO discuss_pictures(name, user_id, path) VALUES(?, ?, ?)", {name, me, path})) {
        // The file was stored before its row was refused; without this it would stay with no row
        // naming it.
        discardUpload(context, userOwner(me), *picture, address);
        return discussRefused(*refusal);
    }
    // The client sends this name back as "picpath" in "adddiscuss", where it is looked up together
    // with the user.
    return {{"result", 1}, {"desc", "上传成功"}, {"picname", name}};
}

} // namespace

// Such a request is known by what it carries: a POST with a signature and no "commandtype", which
// is why it does not run through the commands registered below.
bool isSignedDiscussForward(const ServiceRequest& request)
{
    return request.method == "POST" && request.field("commandtype").empty() && !request.field("sig").empty();
}

// The names are the fields the other signed-forward functions read, "commandtype" among them
// because its emptiness is part of the test above.
const std::vector<std::string>& discussForwardFields()
{
    static const std::vector<std::string> names{
        "commandtype", "sig", "equip", "equipSoftware", "equipVersion", "access_token", "v", "content"};
    return names;
}

// Gives the refusal, or nothing when the signature matches. The client must join the same names
// and values in this order, without separators and with the secret between "v" and "content";
// moving a part here would refuse every client's signature.
std::optional<ServiceReply> discussForwardRefusal(const ServiceRequest& request)
{
    const std::string signing = "equip=" + request.field("equip")
        + "equipSoftware=" + request.field("equipSoftware") + "equipVersion=" + request.field("equipVersion")
        + "access_token=" + request.field("access_token") + "v=" + request.field("v")
        + ServerConfig::entry(ServerConfig::kPartnerClientSecret) + "content=" + request.field("content");
    const std::string expected = upperMd5(signing);
    const std::string sent = request.field("sig");
    // The sizes are compared first because CRYPTO_memcmp reads the same number of bytes from both
    // sides. It takes equally long wherever the texts differ. The match is exact, case included.
    if (sent.size() != expected.size() || CRYPTO_memcmp(sent.data(), expected.data(), sent.size()) != 0)
        return ServiceReply::json(discussRefused("签名错误"));
    return std::nullopt;
}

ServiceReply discussSignedForward(ServiceContext& context, const ServiceRequest& request)
{
    if (auto refusal = discussForwardRefusal(request))
        return *refusal;
    const std::string token = request.field("access_token");
    const std::string content = request.field("content");
    const auto me = context.store.tokenSubject(token, "partner");
    if (!me)
        return ServiceReply::json(discussRefused("token过期,请重新登录"));
    // Charged ahead of the text and class checks, and not given back here when one of them
    // refuses.
    if (auto refusal = context.quota.chargeWrite(userOwner(*me)))
        return ServiceReply::json(discussRefused(*refusal));
    if (auto refusal = discussTextRefusal(content))
        return ServiceReply::json(discussRefused(*refusal));
    // The request names no class, so the lowest id among the user's classes is taken: one who
    // teaches 7 and 9 and has a child in 4 posts to class 4. UNION drops duplicates, and the test
    // above 0 leaves out users placed in no class.
    const auto clazz = context.store.queryOne(
        "SELECT class_id FROM (SELECT class_id FROM teaching WHERE user_id = ?1 "
        "UNION SELECT class_id FROM children WHERE parent_id = ?1 "
        "UNION SELECT class_id FROM users WHERE id = ?1 AND class_id > 0) ORDER BY class_id LIMIT 1",
        {*me});
    if (!clazz)
        return ServiceReply::json(discussRefused("不是任何班级的成员"));
    // Stored as a plain post with no picture and no original, so it adds to no post's forward
    // count. The fixed tag makes the lists show it as sent from the Android client.
    const auto refusal = insertChargedRow(context, userOwner(*me),
        "INSERT INTO discuss_posts(class_id, user_id, content, picture, o_id, origin, sent_at) "
        "VALUES(?, ?, ?, '', 0, ?, ?)",
        {number(*clazz, 0), *me, content, std::string("a03"), serviceNow()});
    return ServiceReply::json(refusal ? discussRefused(*refusal) : Json{{"result", 1}, {"desc", "转发成功"}});
}

// The handlers read call.subject without testing it, so they rely on the server having set it
// before they run.
void addDiscussionCommands(CommandServer& server)
{
    server.on("getdiscusslist", discussList);
    server.on("adddiscuss", discussAdd);
    server.on("adddiscusscomment", discussComment);
    server.on("getdiscusscommentlist", discussComments);
    server.on("getdiscussreforwardlist", discussForwards);
    server.on("discusspic", discussPicture);
}

} // namespace hs::service
