/*
 * Converts between Json values and property lists, reading the XML and binary forms and writing
 * XML. parse looks at the first six bytes and hands the data to BinaryReader, or to libxml2 and
 * then the recursive readValue; the caller's `out` changes only when the whole read succeeds.
 * serialize asks canStore about nesting and keys first, then writeValue builds the text. Reading
 * and writing share the kMaxJsonNesting limit.
 */
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/JsonNesting.h"

#include "platform/foundation/FileSystem.h"
#include "platform/foundation/TextTrim.h"
#include "platform/foundation/Utf16.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <ctime>
#include <mutex>
#include <vector>

namespace platform {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Turns each three bytes into four characters: 4D 61 6E make 0x4D616E, whose six-bit groups 19,
// 22, 5 and 46 give "TWFu".
std::string base64Encode(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    // Written as i + 2 < size, since size - 2 would wrap for fewer than two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
    // One or two bytes are left over; zero bits fill the last group and '=' fills the four
    // characters. 4D alone gives "TQ==", 4D 61 gives "TWE=".
    if (i + 1 == bytes.size()) {
        unsigned v = bytes[i] << 16;
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += '=';
    }
    return out;
}

// Decodes base64, skipping blanks; stops at the first '=' or foreign character.
std::vector<std::uint8_t> base64Decode(std::string_view text)
{
    std::vector<std::uint8_t> out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        // Takes '-' and '_' as well, the URL-safe alphabet's characters for 62 and 63.
        int v;
        if (c >= 'A' && c <= 'Z')
            v = c - 'A';
        else if (c >= 'a' && c <= 'z')
            v = c - 'a' + 26;
        else if (c >= '0' && c <= '9')
            v = c - '0' + 52;
        else if (c == '+' || c == '-')
            v = 62;
        else if (c == '/' || c == '_')
            v = 63;
        else if (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            continue;
        else
            break;
        // Bits already written out stay in the buffer and drop off its top, which the 0xFF mask
        // makes harmless. "TQ" gives 19 * 64 + 16 = 1232 in 12 bits; 1232 >> 4 is 0x4D, and the 4
        // bits left are dropped.
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// One character of a text as XML 1.0 holds it: its length in bytes, and whether
// XML can hold it. Broken UTF-8 (a stray byte, a cut sequence, an overlong form,
// an encoded surrogate) counts a byte at a time.
struct XmlCharacter {
    size_t length = 1;
    bool holdable = true;
};

// The caller must pass an `i` inside the text, since the first byte is read unchecked.
XmlCharacter xmlCharacterAt(std::string_view text, size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x80)
        return {1, c >= 0x20 ? c != 0x7F : c == '\t' || c == '\n' || c == '\r'};
    // The lead byte sets the length; 0x80 to 0xBF can only continue a sequence, so one found here
    // gets 0 and counts as broken.
    size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    bool valid = length > 0 && c <= 0xF4 && i + length <= text.size() && !(c == 0xC0 || c == 0xC1);
    // Testing `valid` first keeps the loop from reading past the end when the sequence is cut
    // short.
    for (size_t k = 1; valid && k < length; ++k)
        valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
    if (valid) {
        unsigned char c1 = static_cast<unsigned char>(text[i + 1]);
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90)
            || (c == 0xF4 && c1 >= 0x90))
            valid = false; // overlong, surrogate or beyond U+10FFFF: broken UTF-8
    }
    // Length 1 makes the caller go on at the very next byte, so a text ending in the cut sequence
    // E2 82 yields two broken characters.
    if (!valid)
        return {1, false};
    // U+FFFE and U+FFFF are UTF-8 but no XML characters.
    const bool noCharacter = c == 0xEF && static_cast<unsigned char>(text[i + 1]) == 0xBF
        && (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE;
    // U+FFFE is EF BF BE and U+FFFF is EF BF BF; masking the last byte with 0xFE matches both. The
    // full length is kept, so each is replaced once, not three times.
    return {length, !noCharacter};
}

bool xmlHoldsText(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const XmlCharacter character = xmlCharacterAt(text, i);
        if (!character.holdable)
            return false;
        i += character.length;
    }
    return true;
}

// Every key of every dictionary in `value` is one XML holds as it is.
bool keysHoldable(const Json& value)
{
    // Uses its own stack instead of recursion. String values are not examined, because
    // appendEscaped replaces what XML cannot hold in them; a key changed that way could collide
    // with another.
    std::vector<const Json*> pending{&value};
    while (!pending.empty()) {
        const Json* container = pending.back();
        pending.pop_back();
        if (container->is_object())
            for (auto it = container->begin(); it != container->end(); ++it)
                if (!xmlHoldsText(it.key()))
                    return false;
        for (const Json& item : *container)
            if (item.is_structured())
                pending.push_back(&item);
    }
    return true;
}

// Escapes XML's special characters; in a text, characters XML 1.0 cannot hold
// (control characters, broken UTF-8) become U+FFFD so that the file stays
// readable. (Keys never hold one: canStore.)
void appendEscaped(std::string& out, std::string_view text)
{
    // U+FFFD in UTF-8.
    static const char kReplacement[] = "\xEF\xBF\xBD";
    size_t i = 0;
    while (i < text.size()) {
        const XmlCharacter character = xmlCharacterAt(text, i);
        if (!character.holdable) {
            out += kReplacement;
        } else if (character.length > 1) {
            out.append(text.substr(i, character.length));
        } else {
            switch (text[i]) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            // An XML parser turns a bare carriage return into a line feed, so it is written as a
            // character reference to survive the round trip.
            case '\r':
                out += "&#13;";
                break;
            default:
                out += text[i];
            }
        }
        i += character.length;
    }
}

std::string formatReal(double d)
{
    if (std::isnan(d))
        return "nan";
    if (std::isinf(d))
        return d > 0 ? "+infinity" : "-infinity";
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, d);
    return std::string(buffer, result.ptr);
}

bool hasStorableItem(const Json& container)
{
    for (const Json& item : container)
        if (!item.is_null() && !item.is_discarded())
            return true;
    return false;
}

// Recurses once per level and has no limit of its own: serialize must have passed canStore first.
void writeValue(std::string& out, const Json& value, int depth)
{
    std::string indent(static_cast<size_t>(depth), '\t');
    switch (value.type()) {
    case Json::value_t::object:
        if (!hasStorableItem(value)) { // nulls are left out, so only nulls is empty
            out += indent + "<dict/>\n";
            break;
        }
        out += indent + "<dict>\n";
        for (auto it = value.begin(); it != value.end(); ++it) {
            // The key is left out together with its null, since a key without a value would make
            // readValue refuse the dictionary.
            if (it->is_null() || it->is_discarded())
                continue;
            out += indent + "\t<key>";
            appendEscaped(out, it.key());
            out += "</key>\n";
            writeValue(out, *it, depth + 1);
        }
        out += indent + "</dict>\n";
        break;
    case Json::value_t::array:
        if (!hasStorableItem(value)) {
            out += indent + "<array/>\n";
            break;
        }
        out += indent + "<array>\n";
        // Leaving out nulls moves later items up: [1, null, 2] reads back as [1, 2].
        for (const auto& item : value)
            if (!item.is_null() && !item.is_discarded())
                writeValue(out, item, depth + 1);
        out += indent + "</array>\n";
        break;
    case Json::value_t::string:
        out += indent + "<string>";
        appendEscaped(out, value.get_ref<const std::string&>());
        out += "</string>\n";
        break;
    case Json::value_t::boolean:
        out += indent + (value.get<bool>() ? "<true/>\n" : "<false/>\n");
        break;
    case Json::value_t::number_integer:
        out += indent + "<integer>" + std::to_string(value.get<long long>()) + "</integer>\n";
        break;
    // Kept apart from the signed case, because a value above the long long range would come out
    // negative there.
    case Json::value_t::number_unsigned:
        out += indent + "<integer>" + std::to_string(value.get<unsigned long long>()) + "</integer>\n";
        break;
    case Json::value_t::number_float:
        out += indent + "<real>" + formatReal(value.get<double>()) + "</real>\n";
        break;
    case Json::value_t::binary:
        out += indent + "<data>" + base64Encode(value.get_binary()) + "</data>\n";
        break;
    // Reached by a null at the top, as containers leave theirs out; nothing is written for it.
    default:
        break;
    }
}

// libxml2 returns a copy the caller owns, which must go back through xmlFree; it is copied into a
// string first.
std::string nodeText(xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    if (!content)
        return {};
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

// Skips the blanks and comments between elements. It may return `node` itself, so loops pass
// child->next to move on.
xmlNode* nextElement(xmlNode* node)
{
    while (node && node->type != XML_ELEMENT_NODE)
        node = node->next;
    return node;
}

bool named(xmlNode* node, const char* name)
{
    return std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

// On failure `out` may be left half filled, so callers read into a local value and move it on
// success.
bool readValue(xmlNode* node, Json& out, int depth)
{
    // Dictionaries and arrays stop one level earlier than this: at depth kMaxJsonNesting a text is
    // still read, a container is refused.
    if (depth > kMaxJsonNesting)
        return false;
    if (named(node, "dict")) {
        if (depth >= kMaxJsonNesting)
            return false; // one more level than the writer writes
        out = Json::object();
        for (xmlNode* child = nextElement(node->children); child; child = nextElement(child->next)) {
            if (!named(child, "key"))
                return false;
            std::string key = nodeText(child);
            // Keys and values alternate as siblings. Setting `child` to the value at the end of
            // the round lets the loop step on to the next key; a key with nothing after it fails
            // the read.
            xmlNode* valueNode = nextElement(child->next);
            if (!valueNode)
                return false;
            Json item;
            if (!readValue(valueNode, item, depth + 1))
                return false;
            // A key that occurs twice keeps its last value.
            out[key] = std::move(item);
            child = valueNode;
        }
        return true;
    }
    if (named(node, "array")) {
        if (depth >= kMaxJsonNesting)
            return false; // one more level than the writer writes
        out = Json::array();
        for (xmlNode* child = nextElement(node->children); child; child = nextElement(child->next)) {
            Json item;
            if (!readValue(child, item, depth + 1))
                return false;
            out.push_back(std::move(item));
        }
        return true;
    }
    // A date is kept as its text, so writing it again gives a <string>.
    if (named(node, "string") || named(node, "date")) {
        out = nodeText(node);
        return true;
    }
    if (named(node, "integer")) {
        std::string text = nodeText(node);
        std::string_view digits = TextTrim::trimmed(text);
        // from_chars does not accept a leading '+'.
        if (!digits.empty() && digits[0] == '+')
            digits.remove_prefix(1);
        // Signed is tried first, so 42 and -42 are stored as signed numbers. 18446744073709551615
        // is out of range there and is taken by the unsigned attempt below.
        long long signedValue = 0;
        auto result = std::from_chars(digits.data(), digits.data() + digits.size(), signedValue);
        if (result.ec == std::errc() && result.ptr == digits.data() + digits.size()) {
            out = signedValue;
            return true;
        }
        unsigned long long unsignedValue = 0;
        result = std::from_chars(digits.data(), digits.data() + digits.size(), unsignedValue);
        if (result.ec == std::errc() && result.ptr == digits.data() + digits.size()) {
            out = unsignedValue;
            return true;
        }
        // Comes here when the text is empty, too large, or followed by other characters as in
        // "12abc"; an integer element does not fail the read.
        out = textIntValue(digits);
        return true;
    }
    if (named(node, "real")) {
        std::string text = nodeText(node);
        std::string_view number = TextTrim::trimmed(text);
        if (number == "nan")
            out = NAN;
        else if (number == "+infinity" || number == "inf" || number == "+inf")
            out = HUGE_VAL;
        else if (number == "-infinity" || number == "-inf")
            out = -HUGE_VAL;
        else
            out = textDoubleValue(number);
        return true;
    }
    if (named(node, "true")) {
        out = true;
        return true;
    }
    if (named(node, "false")) {
        out = false;
        return true;
    }
    if (named(node, "data")) {
        out = Json::binary(base64Decode(nodeText(node)));
        return true;
    }
    // An unknown element fails the whole list, as every enclosing call passes the false on.
    return false;
}

// Binary property lists ("bplist00"): a trailer names the offset table, the width of
// offsets and object references, and the top object. Every read is bounds-checked;
// nesting is limited so that a reference cycle cannot recurse forever.
class BinaryReader {
public:
    // Keeps a view, not a copy: the data must outlive the reader.
    explicit BinaryReader(std::string_view data) : data_(data) { }

    bool read(Json& out)
    {
        // The 8-byte header and the 32-byte trailer are the least a file can have, which also
        // keeps the subtraction below from wrapping.
        if (data_.size() < 8 + 32 || data_.substr(0, 8) != "bplist00")
            return false;
        size_t trailer = data_.size() - 32;
        // In a 100-byte file the trailer starts at 68: the two widths are at 74 and 75, the object
        // count at 76, the top object at 84 and the table's offset at 92, 8 bytes each.
        offsetSize_ = byte(trailer + 6);
        refSize_ = byte(trailer + 7);
        uint64_t count = 0, top = 0, table = 0;
        if (!unsignedAt(trailer + 8, 8, count) || !unsignedAt(trailer + 16, 8, top)
            || !unsignedAt(trailer + 24, 8, table))
            return false;
        // The order matters: the width is known not to be 0 before the division, and the table to
        // lie before the trailer before the subtraction. Dividing avoids an overflowing count *
        // width, and bounds the flags allocated below by the file's size.
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8 || top >= count
            || table >= trailer || count > (trailer - table) / offsetSize_)
            return false;
        objectCount_ = count;
        tableOffset_ = table;
        onPath_.assign(static_cast<size_t>(count), false);
        // Objects referenced many times are read out each time: bound what a read may
        // produce, so a small file cannot expand to gigabytes.
        budget_ = kBudgetBase + kBudgetPerByte * data_.size();
        // A top object of null has no form the writer could give back.
        return object(top, out, 0) && !out.is_null();
    }

private:
    // Unchecked: the caller must know that `at` lies inside the data.
    unsigned byte(size_t at) const { return static_cast<unsigned char>(data_[at]); }

    bool unsignedAt(size_t at, size_t width, uint64_t& value) const
    {
        // Compares by subtraction once `at` is known to be in range, since at + width could wrap.
        if (width > 8 || at > data_.size() || width > data_.size() - at)
            return false;
        value = 0;
        // The most significant byte comes first: 01 02 reads as 258.
        for (size_t i = 0; i < width; ++i)
            value = (value << 8) | byte(at + i);
        return true;
    }

    bool offsetOf(uint64_t ref, size_t& offset) const
    {
        uint64_t value = 0;
        // With the table at 60 and 2-byte entries, object 3 has its offset at 66. That offset must
        // lie before the table, so the marker byte it leads to can be read unchecked.
        if (ref >= objectCount_ || !unsignedAt(tableOffset_ + ref * offsetSize_, offsetSize_, value)
            || value >= tableOffset_)
            return false;
        offset = static_cast<size_t>(value);
        return true;
    }

    // The count in a marker's low nibble, or in the integer object that follows it.
    bool countAt(size_t& at, unsigned nibble, uint64_t& count) const
    {
        // Leaves `at` on the first content byte. For 5F 10 14 the nibble is 15, the byte 10
        // announces a 1-byte integer, 14 makes the count 20, and `at` ends 3 bytes past the
        // marker.
        ++at;
        if (nibble != 0xF) {
            count = nibble;
            return true;
        }
        if (at >= data_.size() || (byte(at) & 0xF0) != 0x10)
            return false;
        size_t width = size_t{1} << (byte(at) & 0x0F);
        if (!unsignedAt(at + 1, width, count))
            return false;
        at += 1 + width;
        return true;
    }

    // Charges `bytes` of output to the budget; false once it is spent.
    bool spend(uint64_t bytes)
    {
        // Tested before subtracting, as the unsigned budget would wrap to a huge one.
        if (bytes > budget_)
            return false;
        budget_ -= bytes;
        return true;
    }

    bool object(uint64_t ref, Json& out, int depth)
    {
        // offsetOf has to come before the look at onPath_: it proves that `ref` is a valid index.
        size_t at = 0;
        if (depth > kMaxJsonNesting || !spend(kObjectCost) || !offsetOf(ref, at)
            || onPath_[static_cast<size_t>(ref)])
            return false; // too deep, too large, or a reference cycle
        onPath_[static_cast<size_t>(ref)] = true;
        bool ok = objectAt(at, out, depth);
        // Cleared again so that siblings may share one object; just a reference back to an object
        // still being read is refused.
        onPath_[static_cast<size_t>(ref)] = false;
        return ok;
    }

    bool objectAt(size_t at, Json& out, int depth)
    {
        unsigned marker = byte(at);
        unsigned nibble = marker & 0x0F;
        switch (marker >> 4) {
        case 0x0:
            if (marker == 0x08 || marker == 0x09) {
                out = marker == 0x09;
                return true;
            }
            out = nullptr;
            return marker == 0x00;
        case 0x1: {
            // The nibble is a power of two: marker 0x12 means 4 bytes. Widths above 16 are turned
            // down by unsignedAt.
            size_t width = size_t{1} << nibble;
            uint64_t value = 0;
            if (width == 16) { // only the low half carries the value
                // Skips the marker and the 8 high bytes.
                if (!unsignedAt(at + 9, 8, value))
                    return false;
                out = value;
                return true;
            }
            if (!unsignedAt(at + 1, width, value))
                return false;
            // Eight bytes are read as signed and shorter ones as unsigned: a single FF is 255,
            // eight of them are -1.
            if (width == 8)
                out = static_cast<long long>(value);
            else
                out = value;
            return true;
        }
        case 0x2: {
            uint64_t bits = 0;
            if (nibble == 2 && unsignedAt(at + 1, 4, bits)) {
                float f;
                uint32_t narrow = static_cast<uint32_t>(bits);
                // Copies the bit pattern; a cast would convert the integer's value instead.
                std::memcpy(&f, &narrow, 4);
                out = static_cast<double>(f);
                return true;
            }
            if (nibble == 3 && unsignedAt(at + 1, 8, bits)) {
                double d;
                std::memcpy(&d, &bits, 8);
                out = d;
                return true;
            }
            return false;
        }
        case 0x3: {
            uint64_t bits = 0;
            if (marker != 0x33 || !unsignedAt(at + 1, 8, bits))
                return false;
            double sinceReference;
            std::memcpy(&sinceReference, &bits, 8);
            // Moves the count from 2001 to 1970: a stored 0.0 becomes "2001-01-01T00:00:00Z".
            out = isoDate(sinceReference + 978307200.0);
            return true;
        }
        case 0x4:
        case 0x5:
        case 0x6: {
            uint64_t count = 0;
            if (!countAt(at, nibble, count))
                return false;
            // For 0x6 the count is in UTF-16 units of two bytes. A huge count could wrap when
            // doubled, so the check below looks at `count` itself as well.
            uint64_t bytes = (marker >> 4) == 0x6 ? count * 2 : count;
            if (count > data_.size() || at > data_.size() || bytes > data_.size() - at)
                return false;
            if (!spend(bytes + bytes / 2)) // UTF-16 may grow by half as UTF-8
                return false;
            std::string_view raw = data_.substr(at, static_cast<size_t>(bytes));
            if ((marker >> 4) == 0x4)
                out = Json::binary(std::vector<std::uint8_t>(raw.begin(), raw.end()));
            else if ((marker >> 4) == 0x5)
                out = std::string(raw);
            else
                out = utf16BigEndian(raw);
            return true;
        }
        case 0x8: {
            uint64_t value = 0;
            if (!unsignedAt(at + 1, nibble + 1, value))
                return false;
            // Becomes a plain number, so writing it again gives an <integer>.
            out = value;
            return true;
        }
        case 0xA:
        case 0xD: {
            uint64_t count = 0;
            if (!countAt(at, nibble, count))
                return false;
            bool dict = (marker >> 4) == 0xD;
            uint64_t refs = dict ? count * 2 : count;
            // `count` is held to the file's size first, so the product cannot overflow.
            if (count > data_.size() || at > data_.size() || refs * refSize_ > data_.size() - at)
                return false;
            if (depth >= kMaxJsonNesting)
                return false; // deeper than the writer writes
            out = dict ? Json::object() : Json::array();
            for (uint64_t i = 0; i < count; ++i) {
                uint64_t valueRef = 0;
                // A dictionary lists all its key references and then all its value references:
                // with two entries of 1-byte references the keys are at 0 and 1, the values at 2
                // and 3.
                if (!unsignedAt(at + (dict ? count + i : i) * refSize_, refSize_, valueRef))
                    return false;
                Json value;
                if (!object(valueRef, value, depth + 1))
                    return false;
                if (!dict) {
                    out.push_back(std::move(value));
                    continue;
                }
                uint64_t keyRef = 0;
                Json key;
                if (!unsignedAt(at + i * refSize_, refSize_, keyRef) || !object(keyRef, key, depth + 1)
                    || !key.is_string())
                    return false;
                // As in the XML form, the last of two equal keys wins.
                out[key.get<std::string>()] = std::move(value);
            }
            return true;
        }
        default:
            return false;
        }
    }

    static std::string utf16BigEndian(std::string_view raw)
    {
        std::u16string units;
        for (size_t i = 0; i + 1 < raw.size(); i += 2)
            units.push_back(static_cast<char16_t>(
                (static_cast<unsigned char>(raw[i]) << 8) | static_cast<unsigned char>(raw[i + 1])));
        return Utf16::fromUtf16(units);
    }

    static std::string isoDate(double secondsSince1970)
    {
        // Casting a NaN, an infinity or a number too large to time_t is undefined. The limit also
        // keeps the year to 8 digits, which fit the buffer.
        if (!std::isfinite(secondsSince1970) || std::fabs(secondsSince1970) > 1e15)
            return {};
        // floor, not truncation, puts moments before 1970 in the right second: -0.5 gives 23:59:59
        // of the day before.
        std::time_t seconds = static_cast<std::time_t>(std::floor(secondsSince1970));
        std::tm parts{};
        if (!gmtime_r(&seconds, &parts))
            return {};
        char buffer[32];
        std::strftime(buffer, sizeof buffer, "%Y-%m-%dT%H:%M:%SZ", &parts);
        return buffer;
    }

    // Charged for each visit to an object. A 1000-byte file has a budget of 8388608 + 16000 =
    // 8404608, enough for at most 525288 visits.
    static constexpr uint64_t kObjectCost = 16;
    static constexpr uint64_t kBudgetBase = 8u << 20;
    static constexpr uint64_t kBudgetPerByte = 16;

    std::string_view data_;
    unsigned offsetSize_ = 0;
    unsigned refSize_ = 0;
    uint64_t objectCount_ = 0;
    uint64_t tableOffset_ = 0;
    // One flag per object, set while that object or something inside it is being read.
    std::vector<bool> onPath_;
    uint64_t budget_ = 0;
};

// libxml2 reports some errors (broken encodings) to standard error whatever the
// parse options say; a file that is no property list is answered by the result.
void ignoreXmlError(void*, const char*, ...) { }

void initParser()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace

bool PropertyList::parse(std::string_view xml, Json& out, std::string* error)
{
    // Any version after "bplist" comes here, so one other than "00" is reported as unreadable
    // binary and not tried as XML.
    if (xml.substr(0, 6) == "bplist") {
        Json value;
        if (!BinaryReader(xml).read(value)) {
            if (error)
                *error = "not a readable binary property list";
            return false;
        }
        out = std::move(value);
        return true;
    }
    initParser();
    // Set on each call because the thread parsing now may not have parsed before.
    xmlSetGenericErrorFunc(nullptr, ignoreXmlError); // per thread
    // No network, no entity expansion, no DTD loading: a property list is plain data.
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        if (error)
            *error = "not well-formed XML";
        return false;
    }
    // Entities would expand when the text is read (a small file can grow without
    // bound); a property list has no use for them.
    if (doc->intSubset && (doc->intSubset->entities || doc->intSubset->pentities)) {
        // The tree belongs to this function, so each way out from here on frees it.
        xmlFreeDoc(doc);
        if (error)
            *error = "declares entities";
        return false;
    }
    bool ok = false;
    xmlNode* root = xmlDocGetRootElement(doc);
    // The <plist> wrapper is optional: a bare <dict> as the root is read too. Of several values
    // inside the wrapper the first is taken.
    xmlNode* valueNode = root;
    if (root && named(root, "plist"))
        valueNode = nextElement(root->children);
    Json value;
    if (valueNode && readValue(valueNode, value, 0)) {
        out = std::move(value);
        ok = true;
    } else if (error) {
        *error = "not a property list";
    }
    xmlFreeDoc(doc);
    return ok;
}

// Null stands for a file that cannot be read as well as for one that is no property list; parse
// itself does not succeed with a null.
Json PropertyList::readFile(const std::string& path)
{
    auto data = FileSystem::readFile(path);
    Json value;
    if (!data || !parse(*data, value))
        return nullptr;
    return value;
}

// The nesting is checked before the keys, and a single value has no keys to check.
bool PropertyList::canStore(const Json& value)
{
    return jsonNestingWithin(value, kMaxJsonNesting) && (!value.is_structured() || keysHoldable(value));
}

bool PropertyList::canHoldKey(std::string_view key)
{
    return xmlHoldsText(key);
}

// An empty text means the value was refused, since an accepted one has at least the header.
std::string PropertyList::serialize(const Json& value)
{
    if (!canStore(value))
        return {};
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                      "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                      "<plist version=\"1.0\">\n";
    writeValue(out, value, 0);
    out += "</plist>\n";
    return out;
}

bool PropertyList::writeFile(const std::string& path, const Json& value, unsigned mode)
{
    // Without this check the empty text serialize returns for a refused value would replace the
    // existing file.
    if (!canStore(value))
        return false;
    return FileSystem::writeAtomically(path, serialize(value), mode);
}

} // namespace platform
