/*
 * Shows position, description, save and comment controls for a list of photos, and reports saving
 * with a short notice over the key window. setPhotos builds the controls, after which
 * setCurrentPhotoIndex fills them for one photo; both buttons act on the index set last. Saving
 * finishes in a callback that may run after the bar is gone, so the notice does not depend on the
 * bar.
 */
#include "widgets/VistaPhotoToolbar.h"

#include "widgets/VistaPhoto.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/SavedPhotosAlbum.h"
#include "platform/ui/Window.h"

#include <cstdio>

namespace hs {

using namespace platform;

namespace {

// The notice over the key window: an icon and the text, gone after 0.7 s.
void vistaShowNotice(const std::string& text, bool success)
{
    // Without a key window there is nowhere to show the notice, so it is dropped.
    auto window = Application::sharedApplication().keyWindow();
    if (!window)
        return;
    auto hud = ProgressHud::showHUDAddedTo(*window, true);
    hud->setMode(HudMode::CustomView);
    hud->setCustomView(std::make_shared<ImageView>(Image::named(
        success ? "VistaPhotoBrowser.bundle/success.png" : "VistaPhotoBrowser.bundle/error.png")));
    hud->setLabelText(text);
    hud->setRemoveFromSuperViewOnHide(true);
    hud->hide(true, VistaPhotoToolbar::kNoticeDuration);
}

} // namespace

VistaPhotoToolbar::VistaPhotoToolbar(const Rect& frame) : View(frame) { }

void VistaPhotoToolbar::setPhotos(std::vector<std::shared_ptr<VistaPhoto>> photos)
{
    photos_ = std::move(photos);
    removeAllSubviews();
    // Dropped explicitly because a list of one photo makes no new label; setCurrentPhotoIndex
    // would otherwise go on updating one that is no longer in the bar. The other controls are
    // replaced on each call.
    indexLabel_.reset();
    setBackgroundColor(Color(0, 0, 0, 0.3));
    if (photos_.size() > 1) {
        indexLabel_ = std::make_shared<Label>(Rect(240, 10, 80, 20));
        indexLabel_->setFont(Font::boldSystemFont(20));
        indexLabel_->setTextColor(Color::white());
        indexLabel_->setBackgroundColor(Color::clear());
        indexLabel_->setTextAlignment(TextAlignment::Center);
        indexLabel_->setAutoresizingMask(Autoresizing::FlexibleWidth | Autoresizing::FlexibleHeight);
        addSubview(indexLabel_);
    }
    saveButton_ = std::make_shared<Button>(Rect(10, 60, 24, 24));
    saveButton_->setImage(Image::named("VistaPhotoBrowser.bundle/save_icon.png"));
    saveButton_->setImage(
        Image::named("VistaPhotoBrowser.bundle/save_icon_highlighted.png"), ControlState::Highlighted);
    saveButton_->addTarget(this, &VistaPhotoToolbar::saveImage, ControlEvent::TouchUpInside);
    addSubview(saveButton_);

    descLabel_ = std::make_shared<Label>(Rect(10, 10, 240, 60));
    descLabel_->setBackgroundColor(Color::clear());
    descLabel_->setTextColor(Color::white());
    descLabel_->setFont(Font("HelveticaNeue", 14));
    // Zero lifts the limit on lines, so a long description wraps within the label's frame.
    descLabel_->setNumberOfLines(0);
    addSubview(descLabel_);

    commentButton_ = std::make_shared<Button>(Rect(255, 60, 60, 20));
    commentButton_->setBackgroundColor(Color::gray());
    commentButton_->setImage(Image::named("opencommentbtn"));
    commentButton_->addTarget(this, &VistaPhotoToolbar::openComments, ControlEvent::TouchUpInside);
    addSubview(commentButton_);
}

void VistaPhotoToolbar::setCurrentPhotoIndex(unsigned index)
{
    // Kept even when it lies outside the list, which is why saveImage checks the range again.
    currentPhotoIndex_ = index;
    if (index >= photos_.size())
        return;
    if (indexLabel_) {
        char text[32];
        // Indexes count from 0 and the label from 1: index 0 of 5 photos reads "1 / 5".
        std::snprintf(
            text, sizeof text, "%d / %d", static_cast<int>(index + 1), static_cast<int>(photos_.size()));
        indexLabel_->setText(text);
    }
    if (descLabel_)
        descLabel_->setText(photos_[index]->desc);
    // Saved pictures may be saved again once the user paged away and back.
    if (saveButton_)
        saveButton_->setEnabled(true);
}

void VistaPhotoToolbar::openComments()
{
    if (openCommentBlock_)
        openCommentBlock_(currentPhotoIndex_);
}

void VistaPhotoToolbar::saveImage()
{
    if (currentPhotoIndex_ >= photos_.size())
        return;
    // The photo is captured now, so paging on while the album is being written still marks the one
    // that was saved.
    auto photo = photos_[currentPhotoIndex_];
    auto life = lifeToken();
    SavedPhotosAlbum::writeImage(photo->image, [this, life, photo](const std::optional<std::string>& error) {
        // With the bar gone its button cannot be touched, but the user is still told the outcome.
        if (life.lock())
            savedImage(photo, !error);
        else
            vistaShowNotice(error ? kSaveFailedText : kSavedText, !error);
    });
}

void VistaPhotoToolbar::savedImage(const std::shared_ptr<VistaPhoto>& photo, bool saved)
{
    if (saved) {
        photo->save = true;
        // Stays disabled until setCurrentPhotoIndex is called again.
        saveButton_->setEnabled(false);
        vistaShowNotice(kSavedText, true);
    } else {
        vistaShowNotice(kSaveFailedText, false);
    }
}

} // namespace hs
