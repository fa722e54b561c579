#pragma once
// The system keys of the on-screen keyboard, as a phone has them: a letters
// plane (shift for one capital), a numbers plane and a symbols plane, with
// delete, the plane switch, space and a return key titled after the input's
// return key type. Each key types into the keyboard's current input.
#include "platform/ui/KeyboardInput.h"
#include "platform/ui/View.h"

#include <string>
#include <vector>

namespace platform {

class Button;

class SystemKeysView : public View {
public:
    enum class Plane { Letters, Numbers, Symbols };

    SystemKeysView();

    Plane plane() const { return plane_; }
    bool shifted() const { return shifted_; }
    // The plane an input of this type starts on (digits for number pads).
    void startFor(KeyboardType type, ReturnKeyType returnKey);
    void showPlane(Plane plane);

    // The title of the return key for a return key type.
    static std::string returnTitle(ReturnKeyType type);

    void layoutSubviews() override;

private:
    struct Key {
        enum class Kind { Character, Shift, Delete, PlaneSwitch, Space, Return } kind;
        std::string text; // what it types, or its label
        Plane target = Plane::Letters; // a plane switch's plane
    };
    std::vector<std::vector<Key>> rowsOf(Plane plane) const;
    void rebuild();
    void pressed(const Key& key);

    Plane plane_ = Plane::Letters;
    bool shifted_ = false;
    ReturnKeyType returnKey_ = ReturnKeyType::Default;
    std::vector<std::vector<Key>> rows_;
    std::vector<std::vector<std::shared_ptr<Button>>> buttons_;
    std::vector<std::vector<std::shared_ptr<Button>>> retired_;
};

} // namespace platform
