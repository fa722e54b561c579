/*
 * Keeps one token in the credential store through LoginerUtil: keepFrom() takes it from a reply,
 * and addTo() and with() put it into later forms. The same soundness test guards both storing and
 * reading.
 */
#include "core/PhoneToken.h"

#include "core/LoginerUtil.h"
#include "platform/foundation/Json.h"

#include <algorithm>
#include <cctype>

namespace hs {

namespace {

bool phoneTokenSound(const std::string& token)
{
    return !token.empty() && token.size() <= PhoneToken::kLongest
        && std::all_of(token.begin(), token.end(), [](unsigned char c) { return std::isalnum(c) != 0; });
}

} // namespace

std::optional<std::string> PhoneToken::kept()
{
    auto token = LoginerUtil::secretForKey(kKey);
    // A stored value that fails the test counts as no token, so it is never put into a form.
    if (!token || !phoneTokenSound(*token))
        return std::nullopt;
    return token;
}

void PhoneToken::addTo(platform::FormFields& fields)
{
    if (auto token = kept())
        fields[kField] = *token;
}

platform::FormFields PhoneToken::with(platform::FormFields fields)
{
    addTo(fields);
    return fields;
}

void PhoneToken::keepFrom(const platform::Json& reply)
{
    std::string token = platform::jsonText(reply, kField);
    // "data" is consulted only when the top level yields no text; an unsound token at the top does
    // not lead there.
    if (token.empty())
        if (const platform::Json* data = platform::jsonFind(reply, "data"))
            token = platform::jsonText(*data, kField);
    // An empty optional differs from any string, so a first token is stored, while an unchanged
    // one causes no write.
    if (phoneTokenSound(token) && kept() != token)
        LoginerUtil::setSecret(kKey, token);
}

} // namespace hs
