#pragma once
// The outcome of a typed service call: the record, or an error that says why
// there is none. Records are read from the reply on the processing queue; the
// caller gets exactly one result on the main loop.
#include "platform/foundation/Json.h"
#include "platform/net/NetError.h"

#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace hs {

struct CallError {
    enum class Kind {
        Transport, // no usable answer: connection, time-out, HTTP status, request not built
        Refused, // the server answered, and "result" said no
        Unreadable, // an answer that is no JSON, of a wrong type, or not the record asked for
    };

    Kind kind = Kind::Transport;
    // Transport: the HTTP layer's error; Unreadable: the reading error when there was one.
    platform::NetError netError;
    // Refused: the reply's "result" in its "%@" form, its "desc", and the whole reply.
    std::string result;
    std::string desc;
    platform::Json reply;
    // Unreadable only: the answer was JSON, but the reader could not make the
    // record of it (a field missing or of another type).
    bool readWithoutRecord = false;

    bool isTransport() const { return kind == Kind::Transport; }
    bool isRefused() const { return kind == Kind::Refused; }
    bool isUnreadable() const { return kind == Kind::Unreadable; }
    bool isReplyWithoutRecord() const { return kind == Kind::Unreadable && readWithoutRecord; }

    static CallError transport(platform::NetError error);
    static CallError refused(const platform::Json& reply);
    static CallError unreadable(std::string why);
    // A JSON answer that does not hold the record asked for.
    static CallError withoutRecord(std::string why);
    // Sorts an error of the HTTP layer: reading failures and replies of a wrong
    // content type are unreadable, everything else is transport.
    static CallError fromNetError(const platform::NetError& error);
};

template<class T>
class ServiceResult {
public:
    ServiceResult(T value) : value_(std::in_place_index<0>, std::move(value)) { }
    ServiceResult(CallError error) : value_(std::in_place_index<1>, std::move(error)) { }

    bool ok() const { return value_.index() == 0; }
    explicit operator bool() const { return ok(); }
    // Only when ok().
    const T& value() const { return std::get<0>(value_); }
    T& value() { return std::get<0>(value_); }
    const T* operator->() const { return &value(); }
    // Only when !ok().
    const CallError& error() const { return std::get<1>(value_); }

private:
    std::variant<T, CallError> value_;
};

// Whether a reply counts as an answer only when its "result" reads "1".
enum class ResultCheck { None, ResultIsOne };

// Reads a record from a reply; nothing means the reply is not that record.
template<class T>
using ReplyReader = std::function<std::optional<T>(const platform::Json& reply)>;

namespace detail {
template<class U>
struct IsOptional : std::false_type {
};
template<class U>
struct IsOptional<std::optional<U>> : std::true_type {
};
} // namespace detail

// The default reader: the record's fromDict (a record that the mapper reads
// returns std::optional and may refuse), or the raw reply for platform::Json.
template<class T>
ReplyReader<T> recordReader()
{
    return [](const platform::Json& reply) -> std::optional<T> {
        if constexpr (std::is_same_v<T, platform::Json>) {
            return reply;
        } else {
            auto record = T::fromDict(reply);
            if constexpr (detail::IsOptional<decltype(record)>::value)
                return record;
            else
                return std::optional<T>(std::move(record));
        }
    };
}

// Every element of the array under `key` read with fromDict; elements it
// refuses are left out. An absent key reads as an empty list.
template<class T>
ReplyReader<std::vector<T>> listReader(std::string key)
{
    return [key](const platform::Json& reply) -> std::optional<std::vector<T>> {
        const platform::Json* list = platform::jsonFind(reply, key);
        if (list && !list->is_array() && !list->is_null())
            return std::nullopt;
        std::vector<T> out;
        if (list && list->is_array()) {
            auto read = recordReader<T>();
            for (const auto& element : *list)
                if (auto record = read(element))
                    out.push_back(std::move(*record));
        }
        return out;
    };
}

// Checks and reads one reply (processing queue).
template<class T>
ServiceResult<T> readReply(const platform::Json& reply, ResultCheck check, const ReplyReader<T>& reader)
{
    if (check == ResultCheck::ResultIsOne) {
        if (!reply.is_object())
            return CallError::unreadable("The reply is no JSON object.");
        if (platform::describe(platform::jsonFind(reply, "result")) != "1")
            return CallError::refused(reply);
    }
    try {
        if (auto record = reader(reply))
            return std::move(*record);
    } catch (const std::exception& failure) {
        return CallError::withoutRecord(failure.what());
    }
    return CallError::withoutRecord("The reply does not hold the record asked for.");
}

} // namespace hs
