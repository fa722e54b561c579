#pragma once
// A reply value an activity record keeps as it came: missing, a JSON null, a
// text or a number (kept as its decimal text), so a screen can tell a null from
// a missing key and from a text.
#include "platform/foundation/JsonFwd.h"

#include <string>

namespace hs {

class HuoDongValue {
public:
    enum class Kind { Missing, Null, Text, Number, Other };

    HuoDongValue() = default;
    // A text value, as screens set their own entries ("全部").
    HuoDongValue(std::string text) : kind_(Kind::Text), text_(std::move(text)) { }
    HuoDongValue(const char* text) : HuoDongValue(std::string(text)) { }

    // The value of a reply key; nullptr reads as missing.
    static HuoDongValue read(const platform::Json* value);

    Kind kind() const { return kind_; }
    bool isMissing() const { return kind_ == Kind::Missing; }
    bool isNull() const { return kind_ == Kind::Null; }
    // A text or number (something a label can show).
    bool hasText() const { return kind_ == Kind::Text || kind_ == Kind::Number; }
    // The text of a text or number, compact JSON of a list or object; "" otherwise.
    const std::string& text() const { return text_; }
    // The "%@" form: "(null)" missing, "<null>" null, else the text.
    std::string description() const;

    bool operator==(const HuoDongValue& other) const = default;

private:
    Kind kind_ = Kind::Missing;
    std::string text_;
};

} // namespace hs
