/*
 * Combines and looks up optional text attributes, where an unset one means nothing was said about
 * it.
 */
#include "platform/render/TextAttributes.h"

namespace platform {

// Values set in `other` win and the rest stay, so merging can't clear an attribute; named objects
// are replaced name by name.
void TextAttributes::merge(const TextAttributes& other)
{
    if (other.font) font = other.font;
    if (other.color) color = other.color;
    if (other.underline) underline = other.underline;
    if (other.link) link = other.link;
    if (other.runDelegate) runDelegate = other.runDelegate;
    if (other.paragraph) paragraph = other.paragraph;
    for (const auto& [name, object] : other.objects)
        objects[name] = object;
}

// Only the keyed attributes can be cleared here; entries in `objects` are untouched.
void TextAttributes::remove(TextAttributeKey key)
{
    switch (key) {
    case TextAttributeKey::Font: font.reset(); break;
    case TextAttributeKey::Color: color.reset(); break;
    case TextAttributeKey::Underline: underline.reset(); break;
    case TextAttributeKey::Link: link.reset(); break;
    case TextAttributeKey::RunDelegate: runDelegate.reset(); break;
    case TextAttributeKey::Paragraph: paragraph.reset(); break;
    }
}

// An unknown name gives null and adds no entry.
std::shared_ptr<void> TextAttributes::object(const std::string& name) const
{
    auto it = objects.find(name);
    return it == objects.end() ? nullptr : it->second;
}

} // namespace platform
