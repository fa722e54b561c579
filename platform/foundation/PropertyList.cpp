#include "platform/foundation/PropertyList.h"

#include "platform/foundation/FileSystem.h"

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <charconv>
#include <cmath>
#include <cstring>
#include <mutex>

namespace platform {

namespace {

constexpr char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string base64Encode(const std::vector<std::uint8_t>& bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned v = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kBase64[(v >> 18) & 63];
        out += kBase64[(v >> 12) & 63];
        out += kBase64[(v >> 6) & 63];
        out += kBase64[v & 63];
    }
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
        buffer = (buffer << 6) | static_cast<unsigned>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    return out;
}

// Escapes XML's special characters; characters XML 1.0 cannot hold (control
// characters, broken UTF-8) become U+FFFD so that the file stays readable.
void appendEscaped(std::string& out, std::string_view text)
{
    static const char kReplacement[] = "\xEF\xBF\xBD";
    size_t i = 0;
    while (i < text.size()) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '\t': case '\n': out += static_cast<char>(c); break;
            case '\r': out += "&#13;"; break;
            default:
                if (c < 0x20 || c == 0x7F)
                    out += kReplacement;
                else
                    out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        size_t length = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
        bool valid = length > 0 && c <= 0xF4 && i + length <= text.size() && !(c == 0xC0 || c == 0xC1);
        for (size_t k = 1; valid && k < length; ++k)
            valid = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        if (valid) {
            unsigned char c1 = static_cast<unsigned char>(text[i + 1]);
            if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 >= 0xA0) || (c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 >= 0x90))
                valid = false; // overlong, surrogate or beyond U+10FFFF
            if (valid && c == 0xEF && c1 == 0xBF && (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE)
                valid = false; // U+FFFE and U+FFFF are not XML characters
        }
        if (valid) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            out += kReplacement;
            ++i;
        }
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

void writeValue(std::string& out, const Json& value, int depth)
{
    std::string indent(static_cast<size_t>(depth), '\t');
    switch (value.type()) {
    case Json::value_t::object:
        if (value.empty()) {
            out += indent + "<dict/>\n";
            break;
        }
        out += indent + "<dict>\n";
        for (auto it = value.begin(); it != value.end(); ++it) {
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
        if (value.empty()) {
            out += indent + "<array/>\n";
            break;
        }
        out += indent + "<array>\n";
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
    case Json::value_t::number_unsigned:
        out += indent + "<integer>" + std::to_string(value.get<unsigned long long>()) + "</integer>\n";
        break;
    case Json::value_t::number_float:
        out += indent + "<real>" + formatReal(value.get<double>()) + "</real>\n";
        break;
    case Json::value_t::binary:
        out += indent + "<data>" + base64Encode(value.get_binary()) + "</data>\n";
        break;
    default:
        break;
    }
}

std::string nodeText(xmlNode* node)
{
    xmlChar* content = xmlNodeGetContent(node);
    if (!content)
        return {};
    std::string text(reinterpret_cast<const char*>(content));
    xmlFree(content);
    return text;
}

std::string_view trimmed(std::string_view text)
{
    size_t start = text.find_first_not_of(" \t\r\n");
    if (start == std::string_view::npos)
        return {};
    size_t end = text.find_last_not_of(" \t\r\n");
    return text.substr(start, end - start + 1);
}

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

bool readValue(xmlNode* node, Json& out, int depth)
{
    if (depth > 512)
        return false;
    if (named(node, "dict")) {
        out = Json::object();
        for (xmlNode* child = nextElement(node->children); child; child = nextElement(child->next)) {
            if (!named(child, "key"))
                return false;
            std::string key = nodeText(child);
            xmlNode* valueNode = nextElement(child->next);
            if (!valueNode)
                return false;
            Json item;
            if (!readValue(valueNode, item, depth + 1))
                return false;
            out[key] = std::move(item);
            child = valueNode;
        }
        return true;
    }
    if (named(node, "array")) {
        out = Json::array();
        for (xmlNode* child = nextElement(node->children); child; child = nextElement(child->next)) {
            Json item;
            if (!readValue(child, item, depth + 1))
                return false;
            out.push_back(std::move(item));
        }
        return true;
    }
    if (named(node, "string") || named(node, "date")) {
        out = nodeText(node);
        return true;
    }
    if (named(node, "integer")) {
        std::string text = nodeText(node);
        std::string_view digits = trimmed(text);
        if (!digits.empty() && digits[0] == '+')
            digits.remove_prefix(1);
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
        out = textIntValue(digits);
        return true;
    }
    if (named(node, "real")) {
        std::string text = nodeText(node);
        std::string_view number = trimmed(text);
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
    return false;
}

void initParser()
{
    static std::once_flag once;
    std::call_once(once, [] { xmlInitParser(); });
}

} // namespace

bool PropertyList::parse(std::string_view xml, Json& out, std::string* error)
{
    initParser();
    // No network, no entity expansion, no DTD loading: a property list is plain data.
    xmlDoc* doc = xmlReadMemory(xml.data(), static_cast<int>(xml.size()), nullptr, nullptr,
        XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING);
    if (!doc) {
        if (error)
            *error = "not well-formed XML";
        return false;
    }
    bool ok = false;
    xmlNode* root = xmlDocGetRootElement(doc);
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

Json PropertyList::readFile(const std::string& path)
{
    auto data = FileSystem::readFile(path);
    Json value;
    if (!data || !parse(*data, value))
        return nullptr;
    return value;
}

std::string PropertyList::serialize(const Json& value)
{
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n";
    writeValue(out, value, 0);
    out += "</plist>\n";
    return out;
}

bool PropertyList::writeFile(const std::string& path, const Json& value, unsigned mode)
{
    return FileSystem::writeAtomically(path, serialize(value), mode);
}

} // namespace platform
