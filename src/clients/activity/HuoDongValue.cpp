/*
 * Sorts a JSON value into a kind plus text, and turns that pair back into display text.
 */
#include "clients/activity/HuoDongValue.h"

#include "platform/foundation/Json.h"

namespace hs {

HuoDongValue HuoDongValue::read(const platform::Json* value)
{
    HuoDongValue out;
    if (!value)
        return out;
    if (value->is_null()) {
        out.kind_ = Kind::Null;
    } else if (value->is_string()) {
        out.kind_ = Kind::Text;
        out.text_ = value->get<std::string>();
    } else if (value->is_number() || value->is_boolean()) {
        // A boolean shares the Number kind, so hasText() is true for it as well.
        out.kind_ = Kind::Number;
        out.text_ = platform::describe(*value);
    } else {
        out.kind_ = Kind::Other;
        out.text_ = platform::describe(*value);
    }
    return out;
}

// Missing and Null both leave text_ empty, so only kind_ can tell them apart here.
std::string HuoDongValue::description() const
{
    if (kind_ == Kind::Missing)
        return "(null)";
    if (kind_ == Kind::Null)
        return "<null>";
    return text_;
}

} // namespace hs
