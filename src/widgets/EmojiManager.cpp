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
    static EmojiManager manager;
    return manager;
}

EmojiManager::EmojiManager() : EmojiManager(emojiReadDictionary("EmojList.plist")) { }

EmojiManager::EmojiManager(const std::map<std::string, std::string>& codeToToken)
{
    setEmojiTable(codeToToken);
}

void EmojiManager::setEmojiTable(const std::map<std::string, std::string>& codeToToken)
{
    emojiTable_ = codeToToken;
    entries_ = ordered(codeToToken);
}

std::vector<EmojiManager::Entry> EmojiManager::ordered(const std::map<std::string, std::string>& codeToToken)
{
    std::vector<Entry> out;
    out.reserve(codeToToken.size());
    for (const auto& [code, token] : codeToToken)
        out.push_back({code, token});
    std::stable_sort(
        out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.token < b.token; });
    return out;
}

std::string EmojiManager::replaceEmojiText(const std::string& text) const
{
    // Each code's occurrences are replaced in one pass that copies the text once:
    // replacing them in place moved the rest of the text for each, which made a
    // message of many codes cost in step with the square of its length.
    std::string out = text;
    for (const auto& entry : entries_) {
        if (entry.code.empty())
            continue;
        size_t at = out.find(entry.code);
        if (at == std::string::npos)
            continue;
        std::string replaced;
        replaced.reserve(out.size());
        size_t from = 0;
        for (; at != std::string::npos; at = out.find(entry.code, from)) {
            replaced.append(out, from, at - from);
            replaced += entry.token;
            from = at + entry.code.size();
        }
        replaced.append(out, from, std::string::npos);
        out = std::move(replaced);
    }
    return out;
}

std::optional<std::string> EmojiManager::queryEmotionText(const std::string& token)
{
    if (!dictLoaded_) {
        auto dict = emojiReadDictionary("emojitable.plist");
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
