/*
 * Turns JSON text into values and reads those values leniently, so that a caller wanting a number,
 * a truth value or a text gets one whatever type the member has. Text passes a nesting check
 * first, then a mending of broken characters, and only then the parser, whose failure comes back
 * as a message in the result. The readers by key find the member through jsonFind and hand it to
 * the reader by value, which falls back to zero, false or a description when the type does not
 * fit. The functions share no state.
 */
#include "platform/foundation/Json.h"
#include "platform/foundation/JsonNesting.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace platform {

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Skips leading blanks and reads an optional sign; returns the position after them.
size_t skipBlanksAndSign(std::string_view text, bool& negative)
{
    // Takes one sign at most: "--5" stops at the second dash and "- 5" at the blank, so the number
    // readers find no digit there and give 0.
    size_t i = 0;
    while (i < text.size() && isBlank(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    return i;
}

// Casting a double outside the range of long long is undefined, so both ends are caught first. The
// upper literal rounds to 2^63 as a double, which itself no longer fits, hence >= and not >.
long long clampToInteger(double d)
{
    if (std::isnan(d))
        return 0;
    if (d >= 9223372036854775807.0)
        return LLONG_MAX;
    if (d <= -9223372036854775808.0)
        return LLONG_MIN;
    return static_cast<long long>(d); // truncates toward zero
}

std::string formatDouble(double d)
{
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d > 0 ? "inf" : "-inf";
    // Whole numbers below 1e15 print without point or exponent (3.0 as "3", -0.0 as "0"). The rest
    // take the shortest digits that read back as the same double, so 0.1 stays "0.1".
    if (d == std::trunc(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<long long>(d));
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

// The decimal exponent of the leading significant digit of a number text that
// from_chars found out of range: above zero it overflowed, else it underflowed.
long long outOfRangeMagnitude(std::string_view number)
{
    size_t ePos = number.find_first_of("eE");
    std::string_view mantissa = number.substr(0, ePos);
    long long exponent = 0;
    if (ePos != std::string_view::npos) {
        std::string_view digits = number.substr(ePos + 1);
        bool negative = !digits.empty() && digits[0] == '-';
        if (!digits.empty() && (digits[0] == '-' || digits[0] == '+'))
            digits.remove_prefix(1);
        for (char c : digits)
            exponent = std::min(exponent * 10 + (c - '0'), 1000000000LL); // saturates
        if (negative)
            exponent = -exponent;
    }
    // "123e400" has 3 integer digits and its first nonzero digit at position 0: 3 - 1 - 0 + 400 =
    // 402, an overflow. "0.001e-400" gives 1 - 1 - 3 - 400 = -403, an underflow.
    size_t point = mantissa.find('.');
    long long integerDigits
        = static_cast<long long>(point == std::string_view::npos ? mantissa.size() : point);
    long long position = 0; // index of the digit among all digits of the mantissa
    for (char c : mantissa) {
        if (c == '.')
            continue;
        if (c != '0')
            return integerDigits - 1 - position + exponent;
        ++position;
    }
    return -1; // all zeros: nothing to overflow
}

} // namespace

// A value that is no container passes whatever the limit; the outermost container counts as depth
// 1, so [[1]] needs a limit of 2. The explicit stack keeps a very deep value from using up the
// call stack.
bool jsonNestingWithin(const Json& value, int limit)
{
    if (!value.is_structured())
        return true;
    // Depth-first over containers only, with an explicit stack of (container, depth).
    std::vector<std::pair<const Json*, int>> pending{{&value, 1}};
    while (!pending.empty()) {
        auto [container, depth] = pending.back();
        pending.pop_back();
        if (depth > limit)
            return false;
        for (const Json& item : *container)
            if (item.is_structured())
                pending.emplace_back(&item, depth + 1);
    }
    return true;
}

// Counts brackets in the unparsed text, so that depth is judged before a parse builds anything.
// With a limit of 1, the second bracket of "[[" raises the depth to 2 and the answer turns false.
bool jsonTextNestingWithin(std::string_view text, int limit)
{
    int depth = 0;
    bool within = true;
    forEachJsonSyntaxByte(text, [&](size_t i) {
        if (text[i] == '{' || text[i] == '[')
            within = ++depth <= limit;
        else if (text[i] == '}' || text[i] == ']')
            --depth;
        return within;
    });
    return within;
}

namespace {

// Both spell U+FFFD: the raw bytes replace an ill-formed sequence, the escape replaces a lone
// surrogate's escape, which has the same six bytes.
constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";
constexpr std::string_view kReplacementEscape = "\\ufffd";

// The UTF-16 unit of the escape "\uXXXX" at `at`, or -1 when there is none there.
long escapedUnit(std::string_view text, size_t at)
{
    // The length test comes first, so a caller may ask at a position past the end and get -1.
    if (at + 6 > text.size() || text[at] != '\\' || text[at + 1] != 'u')
        return -1;
    unsigned unit = 0;
    const char* digits = text.data() + at + 2;
    const auto [end, error] = std::from_chars(digits, digits + 4, unit, 16);
    return error == std::errc() && end == digits + 4 ? static_cast<long>(unit) : -1;
}

bool isHighSurrogate(long unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(long unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// Copies a JSON text while replacing spans of it, so that a text needing no
// change is never copied.
class TextMending {
public:
    explicit TextMending(std::string_view text) : text_(text) { }
    // Spans must come in ascending order without overlap: `kept_` marks the first source byte not
    // copied yet, and each call copies from there up to `from` before adding `with`. For "abXc",
    // replace(2, 3, "R") leaves "abR" with `kept_` at 3, and result() adds the "c".
    void replace(size_t from, size_t to, std::string_view with)
    {
        if (!mended_)
            mended_.emplace().reserve(text_.size() + 16);
        mended_->append(text_.substr(kept_, from - kept_)).append(with);
        kept_ = to;
    }
    // Empty when replace() was never called, which tells the caller to go on with its own text. It
    // moves the copy out, so it is the last call on the object.
    std::optional<std::string> result() &&
    {
        if (mended_)
            mended_->append(text_.substr(kept_));
        return std::move(mended_);
    }

private:
    std::string_view text_;
    std::optional<std::string> mended_;
    size_t kept_ = 0;
};

// A peer's text that spells a character badly still reads, the character as
// U+FFFD, as the platform's own reader takes it: every ill-formed UTF-8
// sequence (one replacement for each, as Utf16 counts them) and every "\u"
// escape of a surrogate without its other half. The parser would refuse the
// whole text for either. Nothing when the text has neither.
std::optional<std::string> withBrokenCharactersReplaced(std::string_view text)
{
    TextMending mending(text);
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    bool inText = false;
    for (size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x80) {
            // The window keeps U8_NEXT from reading past the end when a sequence is cut off there.
            // An ill-formed sequence yields a negative character but still advances `length`, so
            // the loop moves on.
            const auto window = static_cast<int32_t>(std::min<size_t>(4, text.size() - i));
            int32_t length = 0;
            UChar32 character;
            U8_NEXT(bytes + i, length, window, character);
            if (character < 0)
                mending.replace(i, i + static_cast<size_t>(length), kReplacementCharacter);
            i += static_cast<size_t>(length);
            continue;
        }
        // Backslashes matter inside strings only. An escaped quote is stepped over together with
        // its backslash further down, so it does not toggle `inText` here.
        if (!inText || byte != '\\') {
            if (byte == '"')
                inText = !inText;
            ++i;
            continue;
        }
        // After an escaped backslash, "ud800" is plain text: the test fails at the first
        // backslash, both are skipped, and the letters are read singly.
        const long unit = escapedUnit(text, i);
        if (unit < 0) {
            // Another escape: its character cannot end the text. (A byte past
            // ASCII there is no escape the parser takes; it is read as a byte.)
            i += i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) < 0x80 ? 2 : 1;
            continue;
        }
        // When one high surrogate follows another, only the first is replaced; the second is
        // judged in the next round, as it may begin a whole pair.
        if (isHighSurrogate(unit) && isLowSurrogate(escapedUnit(text, i + 6))) {
            i += 12; // a whole pair
            continue;
        }
        if (isHighSurrogate(unit) || isLowSurrogate(unit))
            mending.replace(i, i + 6, kReplacementEscape);
        i += 6;
    }
    return std::move(mending).result();
}

} // namespace

// Reports a text that is too deep through `tooDeep` and `error`, and one the parser refuses
// through `error` alone. Nothing is copied or parsed until the depth has passed.
JsonTextRead readJsonText(std::string_view text, int limit)
{
    JsonTextRead read;
    if (!jsonTextNestingWithin(text, limit)) {
        read.tooDeep = true;
        read.error = "The JSON text is nested too deeply.";
        return read;
    }
    // `readable` may point into `mended`, which therefore has to live until the parse is over.
    const std::optional<std::string> mended = withBrokenCharactersReplaced(text);
    const std::string_view readable = mended ? std::string_view(*mended) : text;
    try {
        read.value = Json::parse(readable.begin(), readable.end());
    } catch (const Json::exception& failure) {
        read.error = failure.what();
    }
    return read;
}

// For callers that need no reason: a text too deep and a malformed one both come back empty.
std::optional<Json> parseJsonText(std::string_view text)
{
    return readJsonText(text).value;
}

// Null means that there is no such member or that `value` is no object; a member holding JSON null
// still gives a pointer. The pointer leads into `value` and is good only while that lives
// unchanged.
const Json* jsonFind(const Json& value, std::string_view key)
{
    if (!value.is_object())
        return nullptr;
    auto it = value.find(key);
    return it == value.end() ? nullptr : &*it;
}

// Reads the leading integer and ignores what follows: " -42px" gives -42, and a text without
// digits gives 0.
long long textIntValue(std::string_view text)
{
    bool negative = false;
    size_t i = skipBlanksAndSign(text, negative);
    // Accumulate as a negative number so that LLONG_MIN fits; clamp on overflow.
    long long result = 0;
    bool overflow = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        int digit = text[i] - '0';
        if (!overflow) {
            // Tests before multiplying, as signed overflow is undefined. With `result` at
            // -922337203685477580, a digit 8 still fits and reaches LLONG_MIN exactly, while a 9
            // makes the bound -922337203685477579 and overflows.
            if (result < (LLONG_MIN + digit) / 10)
                overflow = true;
            else
                result = result * 10 - digit;
        }
    }
    if (overflow)
        return negative ? LLONG_MIN : LLONG_MAX;
    if (negative)
        return result;
    // LLONG_MIN has no positive counterpart, so "9223372036854775808" without a minus clamps here
    // instead of being negated.
    return result == LLONG_MIN ? LLONG_MAX : -result;
}

// Marks out the longest leading decimal number by hand and gives from_chars just that span:
// "1.5kg" reads as 1.5, ".5" as 0.5, and a lone "." as 0.
double textDoubleValue(std::string_view text)
{
    bool negative = false;
    size_t i = skipBlanksAndSign(text, negative);
    // Only decimal digits, a point and an exponent count: no "inf", "nan" or hex.
    size_t end = i;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9')
        ++end;
    if (end < text.size() && text[end] == '.') {
        ++end;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
    }
    if (end == i || (end == i + 1 && text[i] == '.'))
        return 0;
    // The exponent is taken in only when a digit follows, so "2e" and "2e+" read as 2.
    if (end < text.size() && (text[end] == 'e' || text[end] == 'E')) {
        size_t e = end + 1;
        if (e < text.size() && (text[e] == '+' || text[e] == '-'))
            ++e;
        if (e < text.size() && text[e] >= '0' && text[e] <= '9') {
            while (e < text.size() && text[e] >= '0' && text[e] <= '9')
                ++e;
            end = e;
        }
    }
    double value = 0;
    auto result = std::from_chars(text.data() + i, text.data() + end, value);
    // from_chars reports overflow and underflow with the same error and leaves `value` alone, so
    // the text itself decides: "1e400" becomes infinity, "1e-400" zero. The sign is applied
    // afterwards.
    if (result.ec == std::errc::result_out_of_range)
        value = outOfRangeMagnitude(text.substr(i, end - i)) > 0 ? HUGE_VAL : 0.0;
    else if (result.ec != std::errc())
        return 0;
    return negative ? -value : value;
}

// Out-of-range numbers clamp to the ends of long long instead of wrapping, and fractions are cut
// toward zero. Null, arrays and objects give 0.
long long jsonInt(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
        return value.get<long long>();
    case Json::value_t::number_unsigned: {
        auto u = value.get<unsigned long long>();
        return u > static_cast<unsigned long long>(LLONG_MAX) ? LLONG_MAX : static_cast<long long>(u);
    }
    case Json::value_t::number_float:
        return clampToInteger(value.get<double>());
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case Json::value_t::string:
        return textIntValue(value.get_ref<const std::string&>());
    default:
        return 0;
    }
}

// A missing key and an `object` that is no object read as 0, so a caller that must tell them from
// a real 0 uses jsonFind.
long long jsonInt(const Json& object, std::string_view key)
{
    const Json* v = jsonFind(object, key);
    return v ? jsonInt(*v) : 0;
}

// Integers beyond 2^53 may be rounded, as a double cannot hold each of them.
double jsonDouble(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return value.get<double>();
    case Json::value_t::boolean:
        return value.get<bool>() ? 1 : 0;
    case Json::value_t::string:
        return textDoubleValue(value.get_ref<const std::string&>());
    default:
        return 0;
    }
}

double jsonDouble(const Json& object, std::string_view key)
{
    const Json* v = jsonFind(object, key);
    return v ? jsonDouble(*v) : 0;
}

bool jsonBool(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
        return value.get<double>() != 0;
    case Json::value_t::boolean:
        return value.get<bool>();
    // After blanks, a sign and zeros, the next character alone decides: "yes", "True" and "007"
    // are true, "no", "on" and "000" false. The string "0.5" is false, since its point comes next,
    // although the number 0.5 is true.
    case Json::value_t::string: {
        const std::string& text = value.get_ref<const std::string&>();
        bool negative = false;
        size_t i = skipBlanksAndSign(text, negative);
        while (i < text.size() && text[i] == '0')
            ++i;
        if (i >= text.size())
            return false;
        char c = text[i];
        return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
    }
    default:
        return false;
    }
}

bool jsonBool(const Json& object, std::string_view key)
{
    const Json* v = jsonFind(object, key);
    return v ? jsonBool(*v) : false;
}

// Null gives an empty text here, where describe() would write "<null>"; the other types that are
// no strings read as describe() writes them.
std::string jsonText(const Json& value)
{
    if (value.is_null())
        return {};
    if (value.is_string())
        return value.get<std::string>();
    return describe(value);
}

std::string jsonText(const Json& object, std::string_view key)
{
    const Json* v = jsonFind(object, key);
    return v ? jsonText(*v) : std::string();
}

// Keeps an absent value, "(null)", apart from a JSON null that is present, "<null>".
std::string describe(const Json* value)
{
    return value ? describe(*value) : std::string("(null)");
}

// A string comes out bare at the top level, but quoted and escaped inside an array or object,
// which is written as JSON.
std::string describe(const Json& value)
{
    switch (value.type()) {
    case Json::value_t::null:
        return "<null>";
    case Json::value_t::string:
        return value.get<std::string>();
    case Json::value_t::boolean:
        return value.get<bool>() ? "1" : "0";
    case Json::value_t::number_integer:
        return std::to_string(value.get<long long>());
    case Json::value_t::number_unsigned:
        return std::to_string(value.get<unsigned long long>());
    case Json::value_t::number_float:
        return formatDouble(value.get<double>());
    case Json::value_t::discarded:
        return "(null)";
    default:
        // Compact, on one line, with characters past ASCII left as they are. The replace handler
        // writes U+FFFD for invalid UTF-8, where the default one would throw.
        return value.dump(-1, ' ', false, Json::error_handler_t::replace);
    }
}

} // namespace platform
