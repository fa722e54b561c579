#pragma once
// The phrase picker: a modal grid of phrase pictures for the older chat
// screen. A tap appends the chosen phrase code ("[/%d]") to the message being
// composed there and closes the picker. The list starts empty; whoever opens
// the picker fills `phraseArray` and calls showEmojiView again.
#include "platform/ui/Image.h"
#include "platform/ui/ViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Button;
class Control;
class ScrollView;
} // namespace platform

namespace hs {

// What the picker needs of the chat screen it serves.
class FacePhraseReceiver {
public:
    virtual ~FacePhraseReceiver() = default;
    virtual void setPhraseString(const std::string& phrase) = 0;
    virtual std::string phraseString() const = 0;
    // The text of the message being composed, shown again in the input field.
    virtual std::string& messageString() = 0;
};

class FaceViewController : public platform::ViewController {
public:
    static constexpr double kButtonSide = 32;
    static constexpr int kButtonsPerRow = 9;

    // One entry: a phrase code "[/%d]" to its picture.
    using Phrase = std::map<std::string, platform::ImagePtr>;

    std::vector<Phrase> phraseArray;
    // Not owned: the picker must not keep the chat screen that may hold it.
    std::weak_ptr<FacePhraseReceiver> chatViewController;
    std::shared_ptr<platform::ScrollView> faceScrollView;
    // The face map of the picker's design: code to picture name, declared and
    // left empty (the grid draws the pictures of `phraseArray`).
    std::map<std::string, std::string> faceMap;

    void viewDidLoad() override;
    // Builds the grid from `phraseArray`.
    void showEmojiView();
    void didSelectAFace(platform::Button& button);
    void dismissMyselfAction();

    // The phrase code of an entry number.
    static std::string phraseCode(size_t number);

private:
    void faceTapped(platform::Control& sender);
};

} // namespace hs
