#pragma once
// The one holder of the emoji tables. A code is the text that stands for an
// emoji in stored and sent texts ("[微笑]"); a token names its picture
// ("[001]", also the bundle image's name). The bundle's "EmojList" maps codes
// to tokens and "emojitable" tokens to describing texts.
//
// The code-to-token table has a stable order, by token and then by code, so
// the emoji keyboard's keys and the order of replacements are the same on
// every run: `entries()` is that order, `emojiTable()` the same table for
// lookups (the rich text view's code-to-image mapping).
#include "platform/ui/Image.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace hs {

class EmojiManager {
public:
    struct Entry {
        std::string code;
        std::string token;
    };
    // One emoji as the chat screen's emotion panel lists it.
    struct Emotion {
        std::string imagePath; // the token's PNG in the bundle ("" when missing)
        platform::ImagePtr image; // the picture named by the token
        std::optional<std::string> text; // the token's describing text
    };

    // Created on first call (once, whatever thread calls first); loads the
    // bundle's "EmojList". A missing or unreadable list leaves the table empty.
    static EmojiManager& sharedInstance();

    // Reads "EmojList" from the bundle.
    EmojiManager();
    // A table of one's own (boards and tests of other sizes).
    explicit EmojiManager(const std::map<std::string, std::string>& codeToToken);

    // Code to token.
    const std::map<std::string, std::string>& emojiTable() const { return emojiTable_; }
    void setEmojiTable(const std::map<std::string, std::string>& codeToToken);
    // The table in its stable order.
    const std::vector<Entry>& entries() const { return entries_; }

    // Every code replaced by its token in one pass over the text; where two codes
    // start at one place, the first in the stable order.
    std::string replaceEmojiText(const std::string& text) const;

    // The token's describing text; loads "emojitable" on first need and tries
    // again on later calls while it could not be read.
    std::optional<std::string> queryEmotionText(const std::string& token);
    const std::map<std::string, std::string>& emojiDict() const { return emojiDict_; }
    void setEmojiDict(std::map<std::string, std::string> dict);

    // Built on first access, one per entry in the stable order.
    const std::vector<Emotion>& emotions();
    void setEmotions(std::vector<Emotion> emotions);

    // The ordering of `entries()`: by token, then by code.
    static std::vector<Entry> ordered(const std::map<std::string, std::string>& codeToToken);

private:
    std::map<std::string, std::string> emojiTable_;
    std::vector<Entry> entries_;
    // Indices into entries_ (in their order) of the codes beginning with each byte.
    std::array<std::vector<size_t>, 256> byFirstByte_;
    std::map<std::string, std::string> emojiDict_;
    bool dictLoaded_ = false;
    std::optional<std::vector<Emotion>> emotions_;
};

} // namespace hs
