#pragma once
// Declarative JSON-to-record mapping. A record declares its fields, each required or
// optional; map() checks a reply against them and gives back a normalised object in
// which every declared field is present with its declared type, so that the record
// can read it without further checks:
//
//     static const JsonMapper& schema() {
//         static const JsonMapper m = JsonMapper()
//             .text("title").integer("id").boolean("top", JsonMapper::Optional)
//             .records("photos", Photo::schema(), JsonMapper::Optional);
//         return m;
//     }
//
// Values convert as the platform converts them: a text field given a number holds its
// text ("12", "2.5"); a number field given a numeric text ("12", " 3.5 ") holds the
// number. A required field that is absent, null or of a type that does not convert
// fails the whole record (nested records and lists included). An optional field that
// is absent, null or does not convert holds its default: "", 0, false, null for a
// record, [] for a list.
#include "platform/foundation/Json.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class JsonMapper {
public:
    enum Presence { Required, Optional };
    enum class Type { Text, Integer, Real, Boolean, Any, Record, List };

    JsonMapper& text(const std::string& key, Presence presence = Required);
    JsonMapper& integer(const std::string& key, Presence presence = Required);
    JsonMapper& real(const std::string& key, Presence presence = Required);
    JsonMapper& boolean(const std::string& key, Presence presence = Required);
    // Kept as it came (any type); required means present and not null.
    JsonMapper& any(const std::string& key, Presence presence = Required);
    JsonMapper& record(const std::string& key, const JsonMapper& schema, Presence presence = Required);
    JsonMapper& records(const std::string& key, const JsonMapper& schema, Presence presence = Required);
    // A list of plain values of one type (Text, Integer, Real, Boolean or Any).
    JsonMapper& list(const std::string& key, Type elementType, Presence presence = Required);

    // The normalised record, or nothing when the input is no object or a required
    // field fails; `error` then names the failing field path ("photos[2].url").
    std::optional<Json> map(const Json& input, std::string* error = nullptr) const;
    // Maps every element of an array; elements that fail are left out.
    std::vector<Json> mapEach(const Json& input) const;

private:
    struct Field {
        std::string key;
        Type type;
        Presence presence;
        Type elementType = Type::Any; // for List
        std::shared_ptr<const JsonMapper> schema; // for Record, and List of records
    };
    JsonMapper& add(Field field);
    std::vector<Field> fields_;
};

} // namespace platform
