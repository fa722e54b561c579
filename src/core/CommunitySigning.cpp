/*
 * Computes and checks the "sig" of the community calls, and enciphers the one used for positions.
 * A caller looks up a call by path; its format is then filled with the field values, and the
 * call's kind decides whether the text is hashed, sent as it stands or left out. Signing and
 * verifying share the same filling routine, so they can differ only in the values given. The
 * position functions do not use the table and depend on the deployment's key instead.
 */
#include "core/CommunitySigning.h"

#include "core/DesUtil.h"
#include "core/QLNEncrypt.h"
#include "platform/foundation/Deployment.h"
#include "platform/foundation/Utf16.h"

namespace hs {

using Sig = CommunitySigning::Sig;

// Each character of a format counts, since the filled text is hashed or compared whole. The uneven
// spellings, such as "access-token" beside "access_token" or "photo_id" without "=", must
// therefore not be tidied up. The table is built on first use and never changed afterwards, so
// pointers to its entries stay valid.
const std::vector<CommunitySigning::Call>& CommunitySigning::calls()
{
    // clang-format off
    static const std::vector<Call> table = {
        // Sign-in and user ids.
        {"api/account.getLoggedInUser", "GET", Sig::Md5, "v=1.0access-token={access_token?}pic="},
        {"api/userinfo.getuseridbyremoteid", "POST", Sig::Md5, "access-token={access_token?}remoteid={remoteid}type=1v=1.0"},
        {"api/userinfo.getuseridsbyremoteids", "POST", Sig::Md5, "access-token={access_token?}remoteid={numbers}type=1v=1.0"},
        {"api/userinfo.getteacheruserid", "POST", Sig::Md5, "v=1.0access-token={access_token?}numbers={numbers}"},
        {"api/userinfo.getparentuserid", "POST", Sig::Md5, "v=1.0access-token={access_token?}numbers={numbers}"},
        // Feeds and moods; the class feed sends "clazz_id" without signing it.
        {"api/friend.getDyncamic", "GET", Sig::Md5, "v=1.0access-token={access_token?}type={type}page={page}count={count}"},
        {"api/class.getDyncamic", "GET", Sig::Md5, "v=1.0access-token={access_token?}type={type}page={page}count={count}"},
        {"api/mood.add", "POST", Sig::Md5, "v=1.0access-token={access_token?}content={content}"},
        {"api/mood.addComment", "POST", Sig::Md5, "uid={uid}content={content}id={id}v=1.0appid=9002access_token={access_token?}"},
        {"api/mood.getcomments", "GET", Sig::Md5, "v=1.0access-token={access_token?}id={id}appid=9002page=1"},
        // Photo albums; the photo list signs the user id without sending it.
        {"api/photo.getalbums", "GET", Sig::Md5, "uid={uid}v=1.0class_id={class_id}page={page}access-token={access_token?}"},
        {"api/photo.get", "GET", Sig::Md5, "uid={uid}v=1.0aid={aid}pidspage={page}access-token={access_token?}"},
        {"api/photo.addalbum", "GET", Sig::Md5, "v=1.0access-token={access_token?}description={description}name={name}"},
        {"api/photo.getComments", "GET", Sig::Md5, "v=1.0access-token={access_token?}photo_id{photo_id}uid={uid}"},
        {"api/photo.addComment", "GET", Sig::Md5, "v=1.0access_token={access_token?}photo_id{photo_id}uid={uid}content={content}"},
        {"api/photo.deletephoto", "POST", Sig::Md5, "v=1.0access-token={access_token?}uid={uid}pid={pid}"},
        // Uploads: two send the signing text itself, one signs the client secret, one sends no "sig".
        {"api/photo.upload", "MULTIPART", Sig::SigningText, "v=1.0access-token={access_token?}file=caption={caption?}album_id={album_id}aid={aid}"},
        {"api/account.profileimage", "MULTIPART", Sig::SigningText, "v=1.0access-token={access_token?}file=news_image.jpg"},
        {"api/account.profileimage2", "MULTIPART", Sig::Md5, "access_token={access_token?}id={id}v={v}{client_secret}"},
        {"api/disk/uploadtonetdisk", "MULTIPART", Sig::None, ""},
        // Learning resources and the net disk.
        {"api/res/getreslist", "POST", Sig::Md5, "keystring={keystring}v=1.0last_id={last_id}tag={tag}subject_id={subject_id}grade={grade}access-token={access_token?}type_id={type_id}version="},
        {"api/res/getresinfo", "POST", Sig::Md5, "v=1.0access-token={access_token?}res_id={res_id}"},
        {"api/disk/getnetdisklist", "POST", Sig::Md5, "v=1.0access-token={access_token?}user_id={user_id}class_id={class_id}"},
    };
    // clang-format on
    return table;
}

const CommunitySigning::Call* CommunitySigning::find(std::string_view path)
{
    while (!path.empty() && path.front() == '/')
        path.remove_prefix(1);
    // The match is exact and case-sensitive, once leading slashes are gone: "/api/mood.add" finds
    // "api/mood.add".
    for (const Call& call : calls())
        if (call.path == path)
            return &call;
    return nullptr;
}

namespace {

// Copies the literal stretches of the format and replaces each "{...}" by its value. With an empty
// access_token and type "2", "access-token={access_token?}type={type}" becomes
// "access-token=(null)type=2". Inserted values are not scanned again, so braces inside a value
// stay as they are.
std::string communityFill(
    std::string_view format, const platform::FormFields& values, const platform::FormFields& fallback = {})
{
    std::string out;
    size_t at = 0;
    while (at < format.size()) {
        const size_t open = format.find('{', at);
        if (open == std::string_view::npos) {
            out.append(format.substr(at));
            break;
        }
        out.append(format.substr(at, open - at));
        // Each "{" in a format needs its "}": without one, the position would wrap back to 0 and
        // the loop would not end.
        const size_t close = format.find('}', open);
        std::string_view name = format.substr(open + 1, close - open - 1);
        const bool nullWhenEmpty = !name.empty() && name.back() == '?';
        if (nullWhenEmpty)
            name.remove_suffix(1);
        const std::string key(name);
        // A value given under the name wins even when it is empty; the fallback serves only names
        // that are missing altogether.
        const std::string* value = nullptr;
        if (auto given = values.find(key); given != values.end())
            value = &given->second;
        else if (auto known = fallback.find(key); known != fallback.end())
            value = &known->second;
        // An empty value becomes "(null)" only under a "?" name. For a plain name it adds nothing,
        // so an empty "{content}" leaves "content=" bare.
        out.append(
            !value || (nullWhenEmpty && value->empty()) ? std::string(CommunitySigning::kAbsent) : *value);
        at = close + 1;
    }
    return out;
}

} // namespace

std::string CommunitySigning::signingText(const Call& call, const platform::FormFields& values)
{
    return communityFill(call.format, values);
}

std::optional<std::string> CommunitySigning::sig(const Call& call, const platform::FormFields& values)
{
    switch (call.sig) {
    case Sig::Md5:
        return QLNEncrypt::QLNmd5(signingText(call, values));
    case Sig::SigningText:
        return signingText(call, values);
    case Sig::None:
        break;
    }
    return std::nullopt;
}

bool CommunitySigning::verify(const Call& call, const platform::FormFields& received, const std::string& sent,
    const platform::FormFields& known)
{
    // A call that carries no signature passes only if none was sent.
    if (call.sig == Sig::None)
        return sent.empty();
    const std::string text = communityFill(call.format, received, known);
    const std::string expected = call.sig == Sig::Md5 ? QLNEncrypt::QLNmd5(text) : text;
    // Equal lengths are required before the loop, which indexes both texts by the same position.
    if (expected.size() != sent.size())
        return false;
    unsigned char differ = 0; // compared whole, so the time does not tell where they part
    for (size_t i = 0; i < sent.size(); ++i)
        differ |= static_cast<unsigned char>(expected[i] ^ sent[i]);
    // Differing bits were gathered with OR, so one unequal byte anywhere leaves a value other than
    // zero.
    return differ == 0;
}

std::string CommunitySigning::positionKey()
{
    return platform::Deployment::value("POSITION_DES_KEY");
}

std::optional<std::string> CommunitySigning::positionSig(std::string_view requestText)
{
    if (requestText.empty())
        return std::nullopt;
    // For example, 13 ASCII letters and 3 Chinese characters make 16 characters but 22 bytes in
    // UTF-8, so two blanks are added below to reach 24.
    std::string padded = DesUtil::paddingStr(requestText);
    // Padding counts characters while DES takes whole 8-byte blocks: a text with
    // characters beyond ASCII (a Chinese name) gets blanks up to the next block.
    if (platform::Utf16::length(requestText) <= 32)
        while (padded.size() % 8 != 0)
            padded.push_back(' ');
    // A text over 32 characters gets no blanks from the loop above, so it is enciphered only if it
    // already fills whole blocks.
    return DesUtil::encryptUseDES(padded, positionKey());
}

// Uses the same key as positionSig, and leaves the padding blanks in the text it returns.
std::optional<std::string> CommunitySigning::positionText(std::string_view sig)
{
    return DesUtil::decryptUseDES(sig, positionKey());
}

} // namespace hs
