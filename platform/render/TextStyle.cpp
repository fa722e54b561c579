/*
 * Layers one span's attributes over another's, and clears or looks up single ones. An unset
 * attribute differs from one set to a default, so merging can replace values but not clear them.
 */
#include "platform/render/TextStyle.h"

namespace platform {

void TextStyle::merge(const TextStyle& other)
{
    if (other.font)
        font = other.font;
    if (other.color)
        color = other.color;
    // Tests presence, not value: an underline of 0 in `other` is set and replaces a 1.
    if (other.underline)
        underline = other.underline;
    if (other.link)
        link = other.link;
    if (other.runDelegate)
        runDelegate = other.runDelegate;
    if (other.paragraph)
        paragraph = other.paragraph;
    // Objects under other names stay; the same name takes `other`'s pointer, even a null one.
    for (const auto& [name, object] : other.objects)
        objects[name] = object;
}

void TextStyle::remove(TextStyleKey key)
{
    switch (key) {
    case TextStyleKey::Font:
        font.reset();
        break;
    case TextStyleKey::Color:
        color.reset();
        break;
    case TextStyleKey::Underline:
        underline.reset();
        break;
    case TextStyleKey::Link:
        link.reset();
        break;
    case TextStyleKey::RunDelegate:
        runDelegate.reset();
        break;
    case TextStyleKey::Paragraph:
        paragraph.reset();
        break;
    }
}

std::shared_ptr<void> TextStyle::object(const std::string& name) const
{
    // A missing name and a name stored with null give the same result.
    auto it = objects.find(name);
    return it == objects.end() ? nullptr : it->second;
}

} // namespace platform
