#pragma once
// The general pasteboard: one text or one picture that copy puts and paste
// takes. Headless it is the process's own; in a desktop window it is the
// desktop's clipboard (connectDesktop): a text copied here reaches the desktop
// and a text copied elsewhere is what paste takes. Main thread only.
#include "platform/ui/Image.h"

#include <functional>
#include <optional>
#include <string>

namespace platform {

class Pasteboard {
public:
    static Pasteboard& generalPasteboard();

    // The desktop's clipboard: `put` gives it a text, `take` reads its text
    // (nothing when it holds none).
    struct Desktop {
        std::function<void(const std::string&)> put;
        std::function<std::optional<std::string>()> take;
    };
    // From now on what is copied goes to the desktop too, and a text the
    // desktop's clipboard holds that this program did not put there (one it
    // held already included) replaces what was copied here. Empty functions
    // give the pasteboard back to the process.
    void connectDesktop(Desktop desktop);

    // "" when it holds no text.
    const std::string& string() const;
    void setString(const std::string& text);
    const ImagePtr& image() const;
    void setImage(ImagePtr image);
    bool hasStrings() const;
    bool hasImages() const { return image() != nullptr; }
    // Grows with every change (one copied on the desktop too).
    long changeCount() const;
    void clear();

private:
    Pasteboard() = default;
    // Takes the desktop's text when it changed since this program last saw it.
    void readDesktop() const;

    Desktop desktop_;
    // The desktop's text as last put or seen.
    mutable std::optional<std::string> desktopSeen_;
    mutable std::string string_;
    mutable bool hasString_ = false;
    mutable ImagePtr image_;
    mutable long changeCount_ = 0;
};

} // namespace platform
