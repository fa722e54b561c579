#pragma once
// The album list's form for a new album: a one-line name and a description of
// at most 140 UTF-16 units (a change past that keeps what fits and the page
// says so).
// Return in the name goes on to the description; Return in the description
// submits, as the list's "完成" does.
#include "platform/ui/SelfDelegate.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

#include <functional>
#include <memory>

namespace hs {

class NewAlbumForm : public platform::View,
                     public platform::TextFieldDelegate,
                     public platform::TextViewDelegate {
public:
    static constexpr size_t kDescriptionLimit = 140;
    static constexpr const char* kTooLong = "最多输入140字";
    static constexpr double kHeight = 170;

    NewAlbumForm(double width, std::function<void()> submit);
    ~NewAlbumForm() override;

    // Both fields emptied.
    void clear();
    const std::shared_ptr<platform::TextField>& nameField() const { return nameField_; }
    const std::shared_ptr<platform::TextView>& descriptionField() const { return descriptionField_; }

    bool textFieldShouldReturn(platform::TextField& field) override;
    bool shouldChangeTextInRange(
        platform::TextView& view, platform::Utf16Range range, const std::string& replacement) override;

private:
    std::function<void()> submit_;
    std::shared_ptr<platform::TextField> nameField_;
    std::shared_ptr<platform::TextView> descriptionField_;
    platform::SelfDelegate self_;
};

} // namespace hs
