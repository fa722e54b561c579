/*
 * Draws the phrase pictures as a grid of buttons and hands the tapped phrase to the chat screen.
 * Each button's tag is its place in phraseArray, and didSelectAFace() looks the phrase up by it,
 * so a changed array needs showEmojiView() again.
 */
#include "widgets/FaceViewController.h"

#include "platform/ui/Button.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/WeakBind.h"

namespace hs {

using namespace platform;

std::string FaceViewController::phraseCode(size_t number)
{
    return "[/" + std::to_string(number) + "]";
}

void FaceViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    // The grid's scroll area fills the screen (the layout file it came from is not kept).
    faceScrollView = std::make_shared<ScrollView>(view()->bounds());
    faceScrollView->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
    view()->addSubview(faceScrollView);
    // Loading the view empties the list, so entries have to be put in after this.
    phraseArray.clear();
    showEmojiView();
}

void FaceViewController::showEmojiView()
{
    if (!faceScrollView)
        return;
    // Walks a copy, since removing a button changes the list of subviews.
    for (auto& old : std::vector<View::Ptr>(faceScrollView->subviews()))
        if (dynamic_cast<Button*>(old.get()))
            old->removeFromSuperview();
    for (size_t index = 0; index < phraseArray.size(); ++index) {
        const double row = static_cast<double>(index / kButtonsPerRow);
        const double column = static_cast<double>(index % kButtonsPerRow);
        auto button = std::make_shared<Button>(
            Rect(10 + kButtonSide * column, 10 + kButtonSide * row, kButtonSide, kButtonSide),
            ButtonType::Custom);
        // Entry 0 must hold "[/0]" to show a picture; without a match the button is bare but still
        // takes taps.
        auto it = phraseArray[index].find(phraseCode(index));
        if (it != phraseArray[index].end())
            button->setBackgroundImage(it->second);
        button->setTag(static_cast<int>(index));
        button->addAction(ControlEvent::TouchUpInside, bindWeak(this, &FaceViewController::faceTapped), this);
        faceScrollView->addSubview(button);
    }
    // A part-filled last row is not counted; the 44 covers it: 20 entries give 2 * 32 + 44 = 108,
    // and the third row ends at 106.
    const size_t rows = phraseArray.size() / kButtonsPerRow;
    faceScrollView->setContentSize({300, kButtonSide * static_cast<double>(rows) + 44});
}

void FaceViewController::faceTapped(Control& sender)
{
    if (auto* button = dynamic_cast<Button*>(&sender))
        didSelectAFace(*button);
}

void FaceViewController::didSelectAFace(Button& button)
{
    // A negative tag turns into a huge index and fails the range check.
    const auto index = static_cast<size_t>(button.tag());
    if (index >= phraseArray.size() || phraseArray[index].empty())
        return;
    const std::string phrase = phraseArray[index].begin()->first;
    if (auto chat = chatViewController.lock()) {
        chat->setPhraseString(phrase);
        chat->messageString() += chat->phraseString();
    }
    dismissMyselfAction();
}

void FaceViewController::dismissMyselfAction()
{
    dismissViewController(true);
}

} // namespace hs
