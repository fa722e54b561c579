#pragma once
// The attributes of a span of attributed text (a run of one style). Unset attributes take the
// defaults of layout: the 12-point system font, black, no underline.
#include "platform/render/ParagraphStyle.h"
#include "platform/render/RunDelegate.h"
#include "platform/render/TextColor.h"
#include "platform/render/TextFont.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace platform {

enum class TextStyleKey { Font, Color, Underline, Link, RunDelegate, Paragraph };

struct TextStyle {
    std::optional<TextFont> font;
    std::optional<TextColor> color;
    std::optional<int> underline; // 0 none, 1 single
    std::optional<std::string> link;
    std::optional<RunDelegate> runDelegate;
    std::optional<ParagraphStyle> paragraph;
    // Named attributes that carry an object of the caller's.
    std::map<std::string, std::shared_ptr<void>> objects;

    // Takes every attribute that `other` sets.
    void merge(const TextStyle& other);
    void remove(TextStyleKey key);
    std::shared_ptr<void> object(const std::string& name) const;

    bool operator==(const TextStyle&) const = default;
};

} // namespace platform
