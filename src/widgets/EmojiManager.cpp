/*
 * Turns emoji codes in a text into tokens and supplies the emotion panel's list. Setting the table
 * also sorts it into entries_ and files each entry's position under the first byte of its code,
 * which lets the replacement pass try only a few candidates at each place. The describing texts
 * and the panel's list are filled on first need and then kept.
 */
#include "widgets/EmojiManager.h"

#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/PropertyList.h"

#include <algorithm>

namespace hs {

namespace {

// The text entries of a property-list dictionary; anything else reads as none.
std::map<std::string, std::string> emojiReadDictionary(const std::string& fileName)
{
    // A missing file and a list that is no dictionary both come back as an empty map, which
    // queryEmotionText takes as "not loaded".
    std::map<std::string, std::string> out;
    const std::string path = platform::AppPaths::bundleResource(fileName);
    if (path.empty())
        return out;
    const platform::Json list = platform::PropertyList::readFile(path);
    if (!list.is_object())
        return out;
    for (const auto& [key, value] : list.items())
        if (value.is_string())
            out.emplace(key, value.get<std::string>());
    return out;
}

} // namespace

EmojiManager& EmojiManager::sharedInstance()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static EmojiManager& manager = *new EmojiManager;
    return manager;
}

EmojiManager::EmojiManager() : EmojiManager(emojiReadDictionary("EmojList.plist")) { }

EmojiManager::EmojiManager(const std::map<std::string, std::string>& codeToToken)
{
    setEmojiTable(codeToToken);
}

void EmojiManager::setEmojiTable(const std::map<std::string, std::string>& codeToToken)
{
    // The buckets hold positions in entries_, so table, order and buckets have to be replaced
    // together.
    emojiTable_ = codeToToken;
    entries_ = ordered(codeToToken);
    for (auto& bucket : byFirstByte_)
        bucket.clear();
    // Rising positions keep the stable order inside each bucket. An empty code is left out: it has
    // no first byte and would match everywhere without moving the pass on. The cast keeps bytes
    // from 0x80 up, common in UTF-8, from becoming negative indices.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (!entries_[i].code.empty())
            byFirstByte_[static_cast<unsigned char>(entries_[i].code[0])].push_back(i);
}

std::vector<EmojiManager::Entry> EmojiManager::ordered(const std::map<std::string, std::string>& codeToToken)
{
    std::vector<Entry> out;
    out.reserve(codeToToken.size());
    for (const auto& [code, token] : codeToToken)
        out.push_back({code, token});
    // The map already yields codes in order, and a stable sort keeps that order among equal
    // tokens.
    std::stable_sort(
        out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.token < b.token; });
    return out;
}

std::string EmojiManager::replaceEmojiText(const std::string& text) const
{
    // One pass: at each place, the first entry in the stable order whose code
    // starts there is replaced by its token, and the pass goes on after it.
    // Only the entries whose code begins with the byte at hand are tried.
    std::string out;
    out.reserve(text.size());
    // Marks the start of the text not yet copied. With "[x]" standing for "[001]", "ab[x]c"
    // matches at 2, copies "ab" and the token, sets both positions to 5, and the final append adds
    // "c".
    size_t from = 0;
    for (size_t at = 0; at < text.size();) {
        const auto& candidates = byFirstByte_[static_cast<unsigned char>(text[at])];
        const Entry* found = nullptr;
        for (const size_t index : candidates) {
            const Entry& entry = entries_[index];
            // The compared range is cut at the end of the text, so a code longer than what remains
            // simply does not match.
            if (text.compare(at, entry.code.size(), entry.code) == 0) {
                found = &entry;
                break;
            }
        }
        if (!found) {
            ++at;
            continue;
        }
        out.append(text, from, at - from);
        out += found->token;
        at += found->code.size();
        from = at;
    }
    out.append(text, from, std::string::npos);
    return out;
}

std::optional<std::string> EmojiManager::queryEmotionText(const std::string& token)
{
    if (!dictLoaded_) {
        auto dict = emojiReadDictionary("emojitable.plist");
        // The flag is set only for a table with entries, so an empty read is tried again on the
        // next call. setEmojiDict sets it even for an empty map, which then stays in force.
        if (!dict.empty()) {
            emojiDict_ = std::move(dict);
            dictLoaded_ = true;
        }
    }
    auto it = emojiDict_.find(token);
    if (it == emojiDict_.end())
        return std::nullopt;
    return it->second;
}

void EmojiManager::setEmojiDict(std::map<std::string, std::string> dict)
{
    emojiDict_ = std::move(dict);
    dictLoaded_ = true;
}

const std::vector<EmojiManager::Emotion>& EmojiManager::emotions()
{
    // The optional tells "not built yet" from a list that is built but empty.
    if (!emotions_) {
        std::vector<Emotion> list;
        for (const auto& entry : entries_)
            list.push_back({platform::AppPaths::bundleResource(entry.token + ".png"),
                platform::Image::named(entry.token), queryEmotionText(entry.token)});
        emotions_ = std::move(list);
    }
    return *emotions_;
}

void EmojiManager::setEmotions(std::vector<Emotion> emotions)
{
    emotions_ = std::move(emotions);
}

} // namespace hs
