/*
 * Guesses a font's weight from its name and formats fonts as text.
 */
#include "platform/ui/Font.h"

#include "platform/ui/TextMeasure.h"

#include <cstdio>

namespace platform {

Font Font::named(const std::string& name, double size)
{
    // The match may be anywhere: "Semibold" is bold, "BOLD" is not.
    return Font(name, size, name.find("Bold") != std::string::npos || name.find("bold") != std::string::npos);
}

double Font::lineHeight() const
{
    return TextMeasure::lineHeight(*this);
}

std::string Font::toString() const
{
    char buf[32];
    std::snprintf(buf, sizeof buf, " %g%s", size_, bold_ ? " bold" : "");
    return (name_.empty() ? std::string("system") : name_) + buf;
}

} // namespace platform
