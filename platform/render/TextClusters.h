#pragma once
// Where each character of a laid-out line is drawn: the line's glyph clusters
// from left to right, each with the characters it draws. A point finds its
// character through them whatever the direction of the text: carets alone
// cannot say it in right-to-left text, where a character's caret stands at its
// right edge and the next one's may lie anywhere.
#include "platform/render/TextGeometry.h"

#include <vector>

namespace platform {

class TextLine;

struct TextCluster {
    TextSpan characters;
    double x = 0; // from the line's origin
    double width = 0;
    bool operator==(const TextCluster&) const = default;
};

std::vector<TextCluster> textLineClusters(const TextLine& line);

} // namespace platform
