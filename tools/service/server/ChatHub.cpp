#include "server/ChatHub.h"

#include "platform/foundation/JsonNesting.h"

namespace hs::service {

using platform::Json;

namespace {

// Messages read from the store at once for one device, and the bytes of their
// frames a page holds at most (one frame at least): far below a socket's queue.
constexpr long long kDeliveryPage = 200;
constexpr size_t kDeliveryPageBytes = 1024 * 1024;
// What a socket whose token has ended is told: the client signs in anew.
constexpr const char* kTokenEndedText = "token过期,请重新登录";

// Members of a class: its teachers and the parents of its children.
std::vector<Row> classMembers(ServiceStore& store, long long classId)
{
    return store.query(std::string("SELECT ") + kUserColumns
            + " FROM users WHERE id IN (SELECT user_id FROM teaching WHERE class_id = ?) "
              "OR id IN (SELECT parent_id FROM children WHERE class_id = ?) ORDER BY id",
        {classId, classId});
}

// The chat key of a sign-in: an id, login name or phone number, or the user's
// name (a parent's key), taken only when one user has it.
std::optional<Row> chatUser(ServiceStore& store, const std::string& key)
{
    if (auto user = findUserByAnyId(store, key))
        return user;
    if (key.empty())
        return std::nullopt;
    auto named
        = store.query(std::string("SELECT ") + kUserColumns + " FROM users WHERE name = ? LIMIT 2", {key});
    if (named.size() != 1)
        return std::nullopt;
    return named.front();
}

// Seeded frames keep their pictures and voice files as paths under the file
// host ("/files/..."); they go out as full addresses of that host. Each goes out
// named by its row in the user's mailbox ("msg_id", digits): what a cut repeats
// comes again under the same number, which the phone has kept with what it
// stored, so that a message it stored before its Pong could leave is stored once.
Json chatFrameForDelivery(const ServiceContext& context, const std::string& text, long long id)
{
    Json frame = platform::parseJsonText(text).value_or(Json());
    if (!frame.is_object())
        return frame;
    frame["msg_id"] = std::to_string(id);
    const std::string kind = platform::jsonText(frame, "content_type");
    std::string content = platform::jsonText(frame, "content");
    // Voice: "<seconds>,<address>".
    const size_t at = kind == "audio" ? content.find(',') + 1 : 0;
    if ((kind == "picture" || (kind == "audio" && at != 0)) && content.compare(at, 7, "/files/") == 0) {
        content.insert(at, context.filesBaseURL);
        frame["content"] = content;
    }
    return frame;
}

// The answer to a chat message the service did not take: why, and the
// message's own id as its sender gave it ("msg_id"), so that the sender's
// phone shows that message failed and the rest sent.
// The sender's own tag of a message ("msg_id"), as it came, within a kind's
// length; "" when it gave none.
std::string senderTag(const Json& frame)
{
    if (const Json* id = platform::jsonFind(frame, "msg_id");
        id && (id->is_string() || id->is_number_integer())) {
        const std::string tag = id->is_string() ? id->get<std::string>() : id->dump();
        if (tag.size() <= kMaxShortField)
            return tag;
    }
    return {};
}

std::string sendFailed(const Json& frame, const std::string& why)
{
    Json answer{{"type", "send-failed"}, {"desc", why}};
    if (const std::string tag = senderTag(frame); !tag.empty())
        answer["msg_id"] = tag;
    return answer.dump();
}

// The answer to a message that is stored: only now may its phone show it sent.
// A frame that names nothing is answered by nothing (no phone could tell which).
void answerStored(WebSocketPeer& peer, const Json& frame)
{
    if (const std::string tag = senderTag(frame); !tag.empty())
        peer.send(Json{{"type", "send-success"}, {"msg_id", tag}}.dump());
}

} // namespace

Json ChatHub::groups(long long userId)
{
    Json list = Json::array();
    for (const auto& group :
        context_.store.query("SELECT g.id, g.class_id, g.name, "
                             "(SELECT c.grade || c.name FROM classes c WHERE c.id = g.class_id) "
                             "FROM chat_groups g WHERE "
                             "g.class_id IN (SELECT class_id FROM teaching "
                             "WHERE user_id = ?) OR g.class_id IN (SELECT class_id FROM "
                             "children WHERE parent_id = ?) ORDER BY g.id",
            {userId, userId})) {
        Json members = Json::array();
        for (const auto& member : classMembers(context_.store, number(group, 1)))
            members.push_back({{"userid", text(member, kUserId)}, {"name", text(member, kUserName)},
                {"role", number(member, kUserType) == 1 ? "teacher" : "parent"},
                {"remoteid", text(member, kUserId)}});
        list.push_back({{"id", text(group, 0)}, {"classid", number(group, 1)}, {"name", text(group, 2)},
            {"count", std::to_string(members.size())}, {"desc", text(group, 3)}, {"role", ""}, {"type", 0},
            {"memberlist", members}});
    }
    return list;
}

ServiceReply ChatHub::handle(const ServiceRequest& request)
{
    // The second sign-in form posts to the server's root and reads an OAuth-style token.
    if (request.method == "POST" && request.path == "/" && request.has("userid")) {
        auto user
            = provenUser(findUserByAnyId(context_.store, request.field("userid")), request.field("token"));
        const std::string token = user ? issueChatToken(number(*user, kUserId), request.field("device")) : "";
        return ServiceReply::json({{"access_token", token}, {"refresh_token", ""},
            {"expires_in", token.empty() ? 0 : static_cast<long long>(context_.store.tokenLifetime())},
            {"scope", "code"}});
    }
    if (request.path == "/api/login") {
        // The chat sign-in names the user by a key and proves it with the user's
        // service session in "token"; the chat token it gives opens the socket and
        // the group list.
        auto user = provenUser(chatUser(context_.store, request.field("userid")), request.field("token"));
        if (!user)
            return ServiceReply::json({{"token", ""}, {"user", nullptr}});
        const std::string token = issueChatToken(number(*user, kUserId), request.field("device"));
        if (token.empty())
            return ServiceReply::json({{"token", ""}, {"user", nullptr}});
        return ServiceReply::json({{"token", token}, {"user", {{"remoteId", text(*user, kUserId)}}}});
    }
    if (request.path == "/api/logout") {
        // A sign-out ends the phone's chat token (which proves itself): no socket
        // opens with it again, and its sockets are told and closed. The device's
        // place stays as an ended token's does, for the same user's next sign-in,
        // which names it by the token's digest.
        const auto ended = context_.store.endToken(request.field("token"), "chat");
        if (!ended)
            return ServiceReply::json({{"result", "0"}, {"desc", kTokenEndedText}});
        std::lock_guard lock(mutex_);
        dismissEndedTokensLocked(*ended);
        return ServiceReply::json({{"result", "1"}});
    }
    auto subject = context_.store.tokenSubject(request.field("token"), "chat");
    if (request.path == "/group/checkgrouplist") {
        if (!subject)
            return ServiceReply::json(
                {{"code", "0"}, {"value", "token过期,请重新登录"}, {"type", "0"}, {"list", Json::array()}});
        return ServiceReply::json(
            {{"code", "1"}, {"value", "ok"}, {"type", "0"}, {"list", groups(*subject)}});
    }
    if (request.path == "/attachment/upload") {
        if (!subject)
            return ServiceReply::json({{"result", "0"}, {"desc", "token过期,请重新登录"}});
        if (request.files.empty())
            return ServiceReply::json({{"result", "0"}, {"desc", "没有文件"}});
        const bool audio = request.field("contentType") == "audio";
        if (auto refusal = context_.quota.chargeWrite(userOwner(*subject)))
            return ServiceReply::json({{"result", "0"}, {"desc", *refusal}});
        if (auto refusal = uploadRefusal(context_, userOwner(*subject), request.files[0],
                audio ? UploadKind::Voice : UploadKind::Picture))
            return ServiceReply::json({{"result", "0"}, {"desc", *refusal}});
        const std::string url
            = storeUpload(context_, audio ? "voice" : "pictures", request.files[0], audio ? ".spx" : ".jpg");
        return ServiceReply::json({{"result", "1"}, {"url", url}});
    }
    return serveFile(context_, request);
}

std::optional<Row> ChatHub::provenUser(std::optional<Row> user, const std::string& sessionToken)
{
    const auto owner = context_.store.tokenSubject(sessionToken, "terminal");
    if (!user || !owner || *owner != number(*user, kUserId)) {
        const std::string account = user ? userOwner(number(*user, kUserId)) : std::string();
        context_.logRated("chat sign-in",
            "refused a chat sign-in" + (user ? " of " + account : std::string())
                + " without the user's service session",
            {account, {}});
        return std::nullopt;
    }
    return user;
}

std::string ChatHub::issueChatToken(long long userId, const std::string& former)
{
    // Sign-ins in a loop are writes in a loop: each is charged to the user's rate.
    if (context_.quota.chargeWrite(userOwner(userId)))
        return "";
    // A phone is one device: a sign-in naming a place whose token still lives
    // (another screen of the phone, or the phone's session signing in again) is
    // handed that token, with no new device row.
    if (!former.empty()) {
        const std::string live = mailbox_.deviceNamed(former, userId);
        if (!live.empty() && context_.store.tokenSubject(live, "chat") == userId)
            return live;
    }
    // The device receives from now on what is sent to its user, and what is still
    // waiting for the user (ChatHub.h).
    const std::string token = context_.store.issueToken("chat", userId);
    mailbox_.addDevice(token, userId, former);
    // The user's oldest token may have been dropped for this one: its socket is told.
    std::lock_guard lock(mutex_);
    dismissEndedTokensLocked(userId);
    return token;
}

void ChatHub::received(const std::shared_ptr<WebSocketPeer>& peer, const std::string& text)
{
    const Json frame = platform::parseJsonText(text).value_or(Json());
    if (!frame.is_object())
        return; // not JSON: ignored, as the client ignores such frames
    const std::string action = platform::jsonText(frame, "action");
    if (action == "login") {
        const std::string token = platform::jsonText(frame, "token");
        auto subject = context_.store.tokenSubject(token, "chat");
        if (!subject) {
            peer->send(Json{{"type", "auth-failed"}, {"desc", "token过期,请重新登录"}}.dump());
            return;
        }
        login(peer, *subject, token);
        peer->markSignedIn(userOwner(*subject));
        deliverPending(*subject);
        return;
    }
    long long sender = 0;
    std::string token;
    {
        std::lock_guard lock(mutex_);
        auto found = users_.find(peer.get());
        if (found == users_.end()) {
            // Frames before a login are ignored; a message among them is told
            // not taken, not left to show as sent.
            if (action == "send")
                peer->send(sendFailed(frame, "未登录,请重发"));
            return;
        }
        sender = found->second.user;
        token = found->second.token;
    }
    if (context_.store.tokenSubject(token, "chat") != sender) {
        if (action == "send")
            peer->send(sendFailed(frame, "登录已过期,请重发"));
        std::lock_guard lock(mutex_);
        dismissEndedTokensLocked(sender);
        return;
    }
    if (action == "send")
        send(peer, frame, sender, token);
}

void ChatHub::login(const std::shared_ptr<WebSocketPeer>& peer, long long userId, const std::string& token)
{
    size_t others = 0;
    std::vector<std::shared_ptr<WebSocketPeer>> superseded;
    {
        std::lock_guard lock(mutex_);
        // A socket that logs in again leaves its earlier login.
        forgetSocketLocked(peer);
        // The device's earlier sockets go: a phone reconnects when it has lost
        // them, and one its network left open without a reset would otherwise
        // hold the device's page until the front gave up waiting for its Pongs.
        if (auto found = peers_.find(userId); found != peers_.end())
            for (const auto& other : found->second)
                if (auto login = users_.find(other.get());
                    login != users_.end() && login->second.token == token)
                    superseded.push_back(other);
        for (const auto& old : superseded)
            forgetSocketLocked(old);
        users_[peer.get()] = {userId, token, ++logins_};
        // The answer goes out before the socket can be given a message: a page of
        // the device that ends on another thread (its earlier socket cut) goes on
        // at once on this newest one.
        peer->send(Json{{"type", "auth-success"}}.dump());
        auto& sockets = peers_[userId];
        others = sockets.size();
        sockets.insert(peer);
    }
    // Closed, its frames under way are told not read at once: the page goes on on this socket.
    for (const auto& old : superseded)
        old->close();
    // A token issued before devices were kept becomes one at its first login.
    mailbox_.addDevice(token, userId);
    if (others > 0)
        context_.logRated("chat second login",
            "chat user " + std::to_string(userId) + " logged in a second time while " + std::to_string(others)
                + " socket(s) of the user are logged in",
            {userOwner(userId), {}});
}

size_t ChatHub::socketsOf(long long userId)
{
    std::lock_guard lock(mutex_);
    auto found = peers_.find(userId);
    return found == peers_.end() ? 0 : found->second.size();
}

void ChatHub::send(const std::shared_ptr<WebSocketPeer>& from, const Json& frame, long long senderId,
    const std::string& senderToken)
{
    auto sender = findUser(context_.store, "id", senderId);
    const Json* to = platform::jsonFind(frame, "to");
    if (!sender)
        return from->send(sendFailed(frame, "用户不存在"));
    if (!to || !to->is_object())
        return from->send(sendFailed(frame, "没有收信人"));
    const std::string content = platform::jsonText(frame, "content");
    if (characterCount(content) > kMaxTextCharacters)
        return from->send(sendFailed(frame, "内容过长,最多" + std::to_string(kMaxTextCharacters) + "字"));
    // The frame's other fields are stored and delivered as sent: kinds, each short.
    for (const char* name : {"msg_type", "content_type", "usertype"})
        if (platform::jsonText(frame, name).size() > kMaxShortField)
            return from->send(sendFailed(frame, std::string("参数过长 ") + name));
    const std::string kind = platform::jsonText(*to, "type"), id = platform::jsonText(*to, "id");
    // The sender's own other phones get what it sends too (the sending one has
    // it: its copy is passed over there), so every recipient list holds the sender.
    std::vector<long long> recipients{senderId};
    std::string groupId, sessionName = text(*sender, kUserName);
    Json sentTo; // whom it went to, for the sender's other phones to file it under
    if (kind == "group") {
        // A group is addressed by its own id or by its class's (the meeting list
        // opens a class's conversation by the class id).
        const long long addressed = std::atoll(id.c_str());
        auto group
            = context_.store.queryOne("SELECT class_id, name FROM chat_groups WHERE id = ? OR class_id = ? "
                                      "ORDER BY id = ? DESC LIMIT 1",
                {addressed, addressed, addressed});
        if (!group)
            return from->send(sendFailed(frame, "群组不存在"));
        bool member = false;
        for (const auto& row : classMembers(context_.store, number(*group, 0))) {
            member = member || number(row, kUserId) == senderId;
            if (number(row, kUserId) != senderId)
                recipients.push_back(number(row, kUserId));
        }
        if (!member)
            return from->send(sendFailed(frame, "不是本群成员")); // only members speak in a group
        groupId = id;
        sessionName = text(*group, 1);
        sentTo = Json{{"type", "group"}, {"id", groupId}, {"name", sessionName}};
    } else if (auto user = findUserByAnyId(context_.store, id)) {
        if (number(*user, kUserId) != senderId)
            recipients.push_back(number(*user, kUserId));
        sentTo = Json{{"type", "person"}, {"id", text(*user, kUserId)}, {"name", text(*user, kUserName)}};
    } else {
        return from->send(sendFailed(frame, "收信人不存在"));
    }
    const Json message{{"type", "message"},
        {"from", {{"id", text(*sender, kUserId)}, {"name", text(*sender, kUserName)}}}, {"content", content},
        {"msg_type", platform::jsonText(frame, "msg_type")},
        {"content_type", platform::jsonText(frame, "content_type")},
        {"usertype", platform::jsonText(frame, "usertype")}, {"group_id", groupId}, {"name", sessionName},
        {"to", sentTo}};
    // A copy of a message stored already (its phone had not heard so, and sent
    // it again): answered for, not stored, charged or delivered again.
    const std::string key = senderTag(frame);
    if (mailbox_.storedBefore(senderId, key))
        return answerStored(*from, frame);
    const std::string stored = message.dump();
    // What the message takes on disk counts against the day: the whole frame
    // once, and a row for each recipient.
    const std::uint64_t bytes = mailbox_.storedBytes(stored.size(), recipients.size());
    auto refusal = context_.quota.chargeWrite(userOwner(senderId));
    if (!refusal)
        refusal = context_.quota.chargeBytes(userOwner(senderId), bytes);
    if (refusal)
        return from->send(sendFailed(frame, *refusal));
    const auto outcome = mailbox_.store(stored, recipients, senderId, senderToken, key);
    if (outcome != ChatMailbox::Stored::Stored) {
        context_.quota.refundBytes(userOwner(senderId), bytes);
        // Two copies at once: the other one stored it.
        if (outcome == ChatMailbox::Stored::StoredBefore)
            return answerStored(*from, frame);
        return from->send(sendFailed(frame, "保存失败,请重试"));
    }
    answerStored(*from, frame);
    for (long long recipient : recipients)
        deliverPending(recipient);
}

void ChatHub::deliverPending(long long userId)
{
    std::lock_guard lock(mutex_);
    // A socket whose token has ended would not hear what comes: it is told instead.
    dismissEndedTokensLocked(userId);
    auto found = peers_.find(userId);
    if (found == peers_.end())
        return;
    std::set<std::string> tokens;
    for (const auto& peer : found->second)
        tokens.insert(users_[peer.get()].token);
    for (const auto& token : tokens)
        sendNextPageLocked(token, userId);
}

void ChatHub::sendNextPageLocked(const std::string& token, long long userId)
{
    Device& device = devices_[token];
    if (device.sending) {
        device.again = true; // asked again when the page under way has left
        return;
    }
    device.again = false;
    // The device's newest socket: a phone that reconnects reads on its new one.
    std::shared_ptr<WebSocketPeer> socket;
    unsigned long long newest = 0;
    if (auto found = peers_.find(userId); found != peers_.end())
        for (const auto& peer : found->second) {
            const Login& login = users_[peer.get()];
            if (login.token == token && login.order >= newest) {
                socket = peer;
                newest = login.order;
            }
        }
    if (!socket) {
        devices_.erase(token);
        return;
    }
    // A page at a time: what waited for a device since long is never in memory whole,
    // nor queued at its socket faster than the socket drains.
    for (;;) {
        auto page = std::make_shared<PageUnderWay>();
        page->token = token;
        page->user = userId;
        std::vector<std::string> frames; // empty for what the device sent itself
        size_t bytes = 0, sending = 0;
        for (auto& waiting : mailbox_.nextPage(token, kDeliveryPage)) {
            std::string frame = waiting.own
                ? std::string()
                : chatFrameForDelivery(context_, waiting.frame, waiting.id).dump();
            if (!frames.empty() && bytes + frame.size() > kDeliveryPageBytes)
                break;
            bytes += frame.size();
            sending += waiting.own ? 0 : 1;
            frames.push_back(std::move(frame));
            page->ids.push_back(waiting.id);
            page->own.push_back(waiting.own);
        }
        if (frames.empty())
            return;
        // What the device sent itself counts as read where it stands: once all
        // before it is read (the first of them at once).
        page->answers = page->ids.size() - sending;
        page->passOwn();
        if (sending == 0) {
            // Nothing to send: the device goes past its own messages, and on.
            std::lock_guard pageLock(page->mutex);
            if (!recordRead(*page)) {
                context_.logRated("chat delivery", "could not record chat messages as delivered");
                return;
            }
            continue;
        }
        device.sending = true;
        // Each message counts as received once its own frame is told read (a Pong came back for it).
        for (size_t i = 0; i < frames.size(); ++i)
            if (!page->own[i])
                socket->send(std::move(frames[i]), [this, page, i](bool read) { heard(*page, i, read); });
        return;
    }
}

void ChatHub::heard(PageUnderWay& page, size_t index, bool wasRead)
{
    bool last = false;
    {
        std::lock_guard lock(page.mutex);
        // Frames are told read in the order sent; one told read after one that was
        // not (never, by the front) counts as not read: it comes again rather than be lost.
        if (wasRead && index == page.read) {
            ++page.read;
            page.passOwn();
        }
        if (page.read - page.recorded >= PageUnderWay::kRecordEvery)
            recordRead(page); // a failure is tried again at the page's end
        last = ++page.answers == page.ids.size();
    }
    if (last)
        pageEnded(page);
}

bool ChatHub::recordRead(PageUnderWay& page)
{
    if (page.read == page.recorded)
        return true;
    if (!mailbox_.markDelivered(page.token, page.user, page.ids[page.read - 1]))
        return false;
    page.recorded = page.read;
    return true;
}

void ChatHub::pageEnded(PageUnderWay& page)
{
    bool recorded = false;
    {
        std::lock_guard lock(page.mutex);
        recorded = recordRead(page);
    }
    if (!recorded)
        context_.logRated("chat delivery", "could not record chat messages as delivered");
    std::lock_guard lock(mutex_);
    auto found = devices_.find(page.token);
    if (found == devices_.end())
        return;
    found->second.sending = false;
    // The next page, or the rest of this one on another socket of the device when
    // it was not all acknowledged (no socket left: it waits for the next sign-in).
    // Messages acknowledged but not recorded would come again: the device waits
    // for the next message instead.
    if (recorded)
        sendNextPageLocked(page.token, page.user);
}

void ChatHub::closed(const std::shared_ptr<WebSocketPeer>& peer)
{
    std::lock_guard lock(mutex_);
    forgetSocketLocked(peer);
}

void ChatHub::forgetSocketLocked(const std::shared_ptr<WebSocketPeer>& peer)
{
    auto found = users_.find(peer.get());
    if (found == users_.end())
        return;
    const Login login = found->second;
    users_.erase(found);
    bool socketsLeft = false;
    if (auto others = peers_.find(login.user); others != peers_.end()) {
        others->second.erase(peer);
        for (const auto& other : others->second)
            if (auto otherLogin = users_.find(other.get()); otherLogin != users_.end())
                socketsLeft = socketsLeft || otherLogin->second.token == login.token;
        if (others->second.empty())
            peers_.erase(others);
    }
    // A device without sockets is forgotten, unless a page of it is under way
    // (its end forgets it).
    if (auto device = devices_.find(login.token);
        !socketsLeft && device != devices_.end() && !device->second.sending)
        devices_.erase(device);
}

void ChatHub::tokensEnded(long long userId)
{
    std::lock_guard lock(mutex_);
    dismissEndedTokensLocked(userId);
}

void ChatHub::dismissEndedTokensLocked(long long userId)
{
    auto found = peers_.find(userId);
    if (found == peers_.end())
        return;
    std::map<std::string, bool> live; // by token, each looked up once
    std::vector<std::shared_ptr<WebSocketPeer>> ended;
    for (const auto& peer : found->second) {
        auto login = users_.find(peer.get());
        if (login == users_.end())
            continue;
        auto [token, fresh] = live.try_emplace(login->second.token, true);
        if (fresh)
            token->second = context_.store.tokenSubject(token->first, "chat") == userId;
        if (!token->second)
            ended.push_back(peer);
    }
    for (const auto& peer : ended) {
        forgetSocketLocked(peer);
        // Closed once the client has read it (it then signs in anew), or when the
        // front gives up waiting for its Pong.
        peer->send(Json{{"type", "auth-failed"}, {"desc", kTokenEndedText}}.dump(),
            [socket = std::weak_ptr<WebSocketPeer>(peer)](bool) {
                if (auto ending = socket.lock())
                    ending->close();
            });
    }
}

} // namespace hs::service
