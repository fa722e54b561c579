/*
 * Checks a JSON object against a list of declared fields and builds a new object that holds just
 * those fields, each converted to its declared type. The builder methods fill fields_ through
 * add(), and map() walks that list in the same order, handing plain values to convertValue and
 * nested records to the nested schema's own map(). A value that is missing, null or unconvertible
 * becomes the default of an optional field, but fails the whole object when the field is required.
 * Mapping leaves the mapper unchanged, so one finished schema can serve many inputs.
 */
#include "platform/foundation/JsonMapper.h"

#include "platform/foundation/TextTrim.h"

#include <charconv>
#include <cmath>

namespace platform {

namespace {

// A text that is entirely one number (blanks around it allowed).
std::optional<double> numericText(std::string_view text)
{
    // Stricter than textDoubleValue: leftover characters refuse the text, so "12a" gives nothing
    // here instead of 12.
    std::string_view number = TextTrim::trimmed(text);
    // from_chars takes a leading minus but no plus, so the plus is dropped first and "+5" reads as
    // 5.
    if (!number.empty() && number[0] == '+')
        number.remove_prefix(1);
    if (number.empty())
        return std::nullopt;
    double value = 0;
    auto result
        = std::from_chars(number.data(), number.data() + number.size(), value, std::chars_format::general);
    // from_chars also reads "inf" and "nan", which JSON numbers cannot express, so only finite
    // results pass. A number beyond the range of double comes back with an error code and is
    // refused too.
    if (result.ec != std::errc() || result.ptr != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// An empty result means "does not convert"; map() then chooses between the default and failure.
// Record and List end in the default case because map() handles them itself.
std::optional<Json> convertValue(const Json& value, JsonMapper::Type type)
{
    switch (type) {
    case JsonMapper::Type::Text:
        if (value.is_string())
            return value;
        if (value.is_number() || value.is_boolean())
            return Json(describe(value));
        return std::nullopt;
    case JsonMapper::Type::Integer:
        if (value.is_number_integer() || value.is_boolean())
            return Json(jsonInt(value));
        if (value.is_number_float())
            return Json(jsonInt(value));
        if (value.is_string()) {
            std::string_view text = TextTrim::trimmed(value.get_ref<const std::string&>());
            // Whole numbers are read as long long first, because a double would round large ones:
            // "9007199254740993" keeps its last digit. Texts such as "3.7" or "1e3" stop this
            // parse early and go through numericText, giving 3 and 1000.
            long long exact = 0;
            std::string_view digits = !text.empty() && text[0] == '+' ? text.substr(1) : text;
            auto result = std::from_chars(digits.data(), digits.data() + digits.size(), exact);
            if (!digits.empty() && result.ec == std::errc() && result.ptr == digits.data() + digits.size())
                return Json(exact);
            if (auto number = numericText(text))
                return Json(jsonInt(Json(*number)));
        }
        return std::nullopt;
    case JsonMapper::Type::Real:
        if (value.is_number() || value.is_boolean())
            return Json(jsonDouble(value));
        if (value.is_string())
            if (auto number = numericText(value.get_ref<const std::string&>()))
                return Json(*number);
        return std::nullopt;
    case JsonMapper::Type::Boolean:
        if (value.is_boolean())
            return value;
        // A text never fails here, since jsonBool has an answer for each: "yes" gives true and
        // "abc" gives false.
        if (value.is_number() || value.is_string())
            return Json(jsonBool(value));
        return std::nullopt;
    case JsonMapper::Type::Any:
        return value;
    default:
        return std::nullopt;
    }
}

Json defaultValue(JsonMapper::Type type)
{
    switch (type) {
    case JsonMapper::Type::Text:
        return "";
    case JsonMapper::Type::Integer:
        return 0;
    case JsonMapper::Type::Real:
        return 0.0;
    case JsonMapper::Type::Boolean:
        return false;
    case JsonMapper::Type::List:
        return Json::array();
    // Any and Record default to null, so a reader of an optional record must allow for null.
    default:
        return nullptr;
    }
}

} // namespace

JsonMapper& JsonMapper::add(Field field)
{
    fields_.push_back(std::move(field));
    return *this;
}

JsonMapper& JsonMapper::text(const std::string& key, Presence presence)
{
    return add({key, Type::Text, presence, Type::Any, nullptr});
}
JsonMapper& JsonMapper::integer(const std::string& key, Presence presence)
{
    return add({key, Type::Integer, presence, Type::Any, nullptr});
}
JsonMapper& JsonMapper::real(const std::string& key, Presence presence)
{
    return add({key, Type::Real, presence, Type::Any, nullptr});
}
JsonMapper& JsonMapper::boolean(const std::string& key, Presence presence)
{
    return add({key, Type::Boolean, presence, Type::Any, nullptr});
}
JsonMapper& JsonMapper::any(const std::string& key, Presence presence)
{
    return add({key, Type::Any, presence, Type::Any, nullptr});
}

JsonMapper& JsonMapper::record(const std::string& key, const JsonMapper& schema, Presence presence)
{
    // The schema is copied, so the caller may pass a temporary, and fields added to the original
    // later have no effect here.
    return add({key, Type::Record, presence, Type::Any, std::make_shared<const JsonMapper>(schema)});
}

JsonMapper& JsonMapper::records(const std::string& key, const JsonMapper& schema, Presence presence)
{
    return add({key, Type::List, presence, Type::Record, std::make_shared<const JsonMapper>(schema)});
}

JsonMapper& JsonMapper::list(const std::string& key, Type elementType, Presence presence)
{
    // With no schema at hand, convertValue would refuse each element of these types and the list
    // would fail.
    if (elementType == Type::Record || elementType == Type::List)
        elementType = Type::Any; // records need a schema: use records()
    return add({key, Type::List, presence, elementType, nullptr});
}

std::optional<Json> JsonMapper::map(const Json& input, std::string* error) const
{
    if (!input.is_object()) {
        if (error)
            *error = "(not an object)";
        return std::nullopt;
    }
    Json out = Json::object();
    for (const Field& field : fields_) {
        const Json* value = jsonFind(input, field.key);
        std::optional<Json> converted;
        std::string innerError;
        // A null is treated like an absent key: converted stays empty and the field's presence
        // decides below.
        if (value && !value->is_null()) {
            switch (field.type) {
            case Type::Record:
                converted = field.schema->map(*value, &innerError);
                if (!innerError.empty())
                    innerError = "." + innerError;
                break;
            case Type::List:
                if (value->is_array()) {
                    Json items = Json::array();
                    for (size_t i = 0; i < value->size(); ++i) {
                        std::optional<Json> item = field.schema
                            ? field.schema->map((*value)[i], &innerError)
                            : convertValue((*value)[i], field.elementType);
                        if (!item) {
                            // Builds the path from the inside out: a nested map() reports "url",
                            // element 2 makes it "[2].url", and the field key added below gives
                            // "photos[2].url". A message starting with "(" is no field name, so it
                            // follows the index without a dot.
                            innerError = "[" + std::to_string(i) + "]"
                                + (innerError.empty() || innerError[0] == '(' ? "" : ".") + innerError;
                            // Null marks the failure, since an empty array must still count as
                            // converted. One bad element fails the entire list, so an optional
                            // list becomes [] and not a shortened one.
                            items = nullptr;
                            break;
                        }
                        items.push_back(std::move(*item));
                    }
                    if (!items.is_null())
                        converted = std::move(items);
                }
                break;
            default:
                converted = convertValue(*value, field.type);
                break;
            }
        }
        if (converted) {
            out[field.key] = std::move(*converted);
        } else if (field.presence == Optional) {
            out[field.key] = defaultValue(field.type);
        } else {
            if (error)
                *error = field.key + innerError;
            return std::nullopt;
        }
    }
    return out;
}

std::vector<Json> JsonMapper::mapEach(const Json& input) const
{
    std::vector<Json> out;
    if (!input.is_array())
        return out;
    // Unlike a list field in map(), a failing element costs only itself, and the others keep their
    // order.
    for (const Json& element : input)
        if (auto mapped = map(element))
            out.push_back(std::move(*mapped));
    return out;
}

} // namespace platform
