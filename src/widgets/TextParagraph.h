#pragma once
// One key string for a paragraph of text.
#include <string>

namespace hs {

class TextParagraph {
public:
    const std::string& key() const { return key_; }
    void setKey(const std::string& key) { key_ = key; }

private:
    std::string key_;
};

} // namespace hs
