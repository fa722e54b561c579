/*
 * Builds the error half of a ServiceResult, setting the kind together with the fields that belong
 * to it.
 */
#include "core/ServiceResult.h"

namespace hs {

using platform::NetError;

CallError CallError::transport(NetError error)
{
    CallError e;
    e.kind = Kind::Transport;
    e.netError = std::move(error);
    return e;
}

CallError CallError::refused(const platform::Json& reply)
{
    CallError e;
    e.kind = Kind::Refused;
    // The same text readReply compared with "1", so a reply with "result" 0 is kept here as "0".
    e.result = platform::describe(platform::jsonFind(reply, "result"));
    e.desc = platform::jsonText(reply, "desc");
    e.reply = reply;
    return e;
}

CallError CallError::unreadable(std::string why)
{
    CallError e;
    e.kind = Kind::Unreadable;
    e.netError.domain = "ServiceResult";
    e.netError.code = NetError::CannotParseResponse;
    e.netError.message = std::move(why);
    return e;
}

CallError CallError::withoutRecord(std::string why)
{
    CallError e = unreadable(std::move(why));
    e.readWithoutRecord = true;
    return e;
}

CallError CallError::fromNetError(const NetError& error)
{
    CallError e = transport(error);
    // transport() has already stored the error, so changing the kind keeps its code and message.
    // readWithoutRecord stays false, which separates these from withoutRecord().
    if (error.code == NetError::ParseError || error.code == NetError::CannotDecodeContentData
        || error.code == NetError::CannotParseResponse)
        e.kind = Kind::Unreadable;
    return e;
}

} // namespace hs
