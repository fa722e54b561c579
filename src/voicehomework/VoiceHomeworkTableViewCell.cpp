/*
 * Draws one homework as a table row and works out how high that row must be. setEntity copies the
 * homework and stacks the parts from top to bottom, each part with content pushing the later ones
 * down. heightFor does matching sums without a cell, so the two must change together. Touches go
 * through tell to the delegate, except a photo tap, which opens the browser here. A reused row has
 * to pass through prepareForReuse before setEntity, because showAvatar leaves the picture alone
 * when it finds no community id.
 */
#include "voicehomework/VoiceHomeworkTableViewCell.h"

#include "clients/community/CommunityClient.h"
#include "core/ServerConfig.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/RemoteImage.h"
#include "platform/ui/RemoteImageLoader.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMeasure.h"
#include "widgets/VistaPhoto.h"
#include "widgets/VistaPhotoBrowser.h"

#include <algorithm>

namespace hs {

using namespace platform;

namespace {

// These fonts serve both for drawing and for measuring; a label given another font would no longer
// fit the height worked out for it.
const Font kHomeworkTextFont("HelveticaNeue", 14);
const Font kHomeworkReceiversFont("HelveticaNeue", 12);

// Empty text counts as 0 high, so it takes no line in the row. The width must stay that of the
// labels, or the text wraps differently from what was measured.
double homeworkTextHeight(const std::string& text, const Font& font)
{
    return text.empty() ? 0 : TextMeasure::measure(text, font, VoiceHomeworkTableViewCell::kTextWidth).height;
}

} // namespace

// Builds all the parts once, whatever the homework holds. The frames with y 0 are provisional:
// setEntity places those parts when the content is known.
VoiceHomeworkTableViewCell::VoiceHomeworkTableViewCell(std::string reuseIdentifier, bool showsComments)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier))
    , showsComments_(showsComments)
{
    setSelectionStyle(TableViewCellSelectionStyle::None);
    setBackgroundColor(Color::clear());
    contentView()->setBackgroundColor(Color::clear());

    name_ = std::make_shared<Label>(Rect(60, 6, 150, 25));
    name_->setFont(Font("HelveticaNeue", 14));
    name_->setText("nickname");
    date_ = std::make_shared<Label>(Rect(210, 6, 110, 25));
    date_->setFont(Font("HelveticaNeue", 11));
    date_->setTextColor(Color::gray());
    txtContent_ = std::make_shared<Label>(Rect(60, 33, kTextWidth, 120));
    txtContent_->setFont(kHomeworkTextFont);
    txtContent_->setBackgroundColor(Color::clear());
    // Zero means no limit on lines, so the label can fill the whole measured height.
    txtContent_->setNumberOfLines(0);
    txtContent_->setLineBreakMode(LineBreakMode::TruncateHead);
    txtContent_->setHighlightedTextColor(Color::white());

    avatar_ = std::make_shared<ImageView>(Image::named(kAvatarPlaceholder));
    avatar_->setFrame(Rect(10, 10, 40, 40));
    avatar_->setTag(kAvatarTag);

    photo_ = std::make_shared<ImageView>(Rect(60, 70, 240, 180));
    photo_->setContentMode(ContentMode::ScaleAspectFill);
    // Aspect fill lets a picture spill over its frame; clipping keeps it off the neighbouring
    // parts.
    photo_->setClipsToBounds(true);
    // As in UIKit, an image view ignores touches by default, and the tap below would not arrive
    // without this.
    photo_->setUserInteractionEnabled(true);
    photo_->setTag(kPhotoTag);
    auto tap = std::make_shared<TapGestureRecognizer>();
    tap->addTarget(this, &VoiceHomeworkTableViewCell::onPhotoTap);
    photo_->addTouchInterceptor(tap);

    voiceButton_ = std::make_shared<Button>(Rect(60, 0, 100, 30), ButtonType::Custom);
    voiceButton_->setTag(kVoiceTag);
    styleVoiceButton(*voiceButton_);
    voiceButton_->setTitleEdgeInsets(EdgeInsets{0, 0, 0, -5});
    voiceButton_->addTarget(this, &VoiceHomeworkTableViewCell::onPlayVoice, ControlEvent::TouchUpInside);

    receivers_ = std::make_shared<Label>(Rect(60, 0, kTextWidth, 30));
    receivers_->setFont(kHomeworkReceiversFont);
    receivers_->setTextColor(Color::gray());
    receivers_->setNumberOfLines(0);
    receivers_->setTag(kReceiversTag);

    commentButton_ = std::make_shared<Button>(Rect(255, 0, 25, 25), ButtonType::Custom);
    commentButton_->setImage(Image::named("ic_face_comment"), ControlState::Normal);
    commentButton_->setTag(kCommentTag);
    commentButton_->addTarget(this, &VoiceHomeworkTableViewCell::onWriteComment, ControlEvent::TouchUpInside);
    commentCount_ = std::make_shared<Label>(Rect(285, 0, 25, 25));
    commentCount_->setFont(Font("HelveticaNeue", 12));
    commentCount_->setTextColor(Color::black());
    commentCount_->setTag(kCountTag);
    // Hidden rather than left out, so setEntity can fill and place both without asking whether
    // they exist.
    commentButton_->setHidden(!showsComments_);
    commentCount_->setHidden(!showsComments_);

    for (const View::Ptr& part : std::initializer_list<View::Ptr>{name_, date_, txtContent_, avatar_, photo_,
             voiceButton_, receivers_, commentButton_, commentCount_})
        contentView()->addSubview(part);

    longPress_ = std::make_shared<LongPressGestureRecognizer>();
    longPress_->addTarget(this, &VoiceHomeworkTableViewCell::onLongPress);
    addTouchInterceptor(longPress_);
}

VoiceHomeworkTableViewCell::~VoiceHomeworkTableViewCell() = default;

// Clears what setEntity may not overwrite: the playing mark and the avatar. The old avatar load is
// cancelled first, so that a late answer does not replace the placeholder. The photo needs nothing
// here, as setEntity handles it with and without an address.
void VoiceHomeworkTableViewCell::prepareForReuse()
{
    setPlaying(false);
    RemoteImage::cancel(*avatar_);
    avatar_->setImage(Image::named(kAvatarPlaceholder));
}

// y runs down the row as the parts are placed. With text 17 high, a photo, a voice and receivers,
// y starts at 51; the photo covers 61 to 241 and y becomes 251; the voice button covers 256 to 286
// and y becomes 281; the comment button covers 291 to 316 and the receivers start at 316.
void VoiceHomeworkTableViewCell::setEntity(const HomeworkEntity& entity)
{
    entity_ = entity;
    showAvatar(*avatar_, entity.sendid);
    name_->setText(entity.username);
    date_->setText(entity.sendtime);
    txtContent_->setText(entity.msgcontent);
    const double textHeight = homeworkTextHeight(entity.msgcontent, kHomeworkTextFont);
    txtContent_->setFrame(Rect(60, 34, kTextWidth, textHeight));
    double y = textHeight + 34;

    if (!entity.imgurl.empty()) {
        RemoteImage::setImage(*photo_, entity.imgurl, Image::named(kPhotoPlaceholder));
        photo_->setFrame(Rect(60, y + 10, 240, 180));
        y += 200;
    } else {
        // A reused cell may still be loading the previous homework's photo, which must not turn up
        // in a row without one.
        RemoteImage::cancel(*photo_);
        photo_->setImage(nullptr);
        photo_->setFrame(Rect());
    }

    spxUrl_ = entity.voideurl;
    if (!entity.voideurl.empty()) {
        voiceButton_->setFrame(Rect(60, y + 5, 100, 30));
        y += 30;
    } else {
        voiceButton_->setFrame(Rect());
    }
    voiceButton_->setTitle(entity.recodetime, ControlState::Normal);
    // The homework id in the identifiers tells the buttons of different rows apart.
    voiceButton_->setAccessibilityIdentifier("voice-" + entity.msgid);
    commentButton_->setAccessibilityIdentifier("comments-" + entity.msgid);

    if (!entity.receivename.empty()) {
        receivers_->setText(std::string("接收者:") + entity.receivename);
        // Measured with the prefix included, as in heightFor; the prefix can push the names onto
        // another line.
        receivers_->setFrame(Rect(60, y + 35, kTextWidth,
            homeworkTextHeight(receivers_->text(), kHomeworkReceiversFont)));
    } else {
        receivers_->setText("");
        receivers_->setFrame(Rect());
    }

    commentButton_->setFrame(Rect(255, y + 10, 25, 25));
    commentCount_->setText(entity.commentcount);
    commentCount_->setFrame(Rect(285, y + 10, 25, 25));
    // With a count, both parts move to the right edge: the number ends 10 before it and the button
    // keeps a gap of 5. A number 7 wide starts at kWidth - 17 and the button at kWidth - 47.
    // Widths above 25 are cut to 25.
    if (!entity.commentcount.empty()) {
        const double width = std::min(25.0, TextMeasure::measure(entity.commentcount, commentCount_->font(), 25).width);
        const double x = Screen::kWidth - width - 10;
        commentCount_->setFrame(Rect(x, y + 10, width, 25));
        commentButton_->setFrame(Rect(x - 30, y + 10, 25, 25));
    }
}

// Must cover what setEntity lays out. For text 17 high, photo, voice and receivers 15 high it
// gives 17 + 32 + 200 + 30 + 30 + 15 + 20 = 344, while the receivers end at 331.
double VoiceHomeworkTableViewCell::heightFor(const HomeworkEntity& entity)
{
    double height = homeworkTextHeight(entity.msgcontent, kHomeworkTextFont) + 32;
    if (!entity.imgurl.empty())
        height += 200;
    if (!entity.voideurl.empty())
        height += 30;
    // Room for the comment button's line. It is added for rows that hide the button too, as this
    // static method knows only the homework.
    height += 30;
    if (!entity.receivename.empty())
        height += homeworkTextHeight(std::string("接收者:") + entity.receivename, kHomeworkReceiversFont) + 20;
    else
        height += 10;
    return height;
}

void VoiceHomeworkTableViewCell::styleVoiceButton(Button& button)
{
    button.setBackgroundImage(Image::named("voicebutton"), ControlState::Normal);
    // The same face for both states, so a press does not change the background.
    button.setBackgroundImage(Image::named("voicebutton"), ControlState::Highlighted);
    button.setImage(Image::named("chat_in_voice_playing_f3"), ControlState::Normal);
    button.setImageEdgeInsets(EdgeInsets{0, 0, 0, 25});
    button.setTitleColor(Color::black(), ControlState::Normal);
    button.titleLabel()->setFont(Font("HelveticaNeue", 10));
    // Three frames over 0.7 s give each about 0.23 s. The last one is also the still picture set
    // above.
    button.imageView()->setAnimationImages({Image::named("chat_in_voice_playing_f1"),
        Image::named("chat_in_voice_playing_f2"), Image::named("chat_in_voice_playing_f3")});
    button.imageView()->setAnimationDuration(0.7);
}

// The signed-in user is compared first, and only a miss goes to the table. An empty service id is
// barred from matching, since a user with an empty login name or remote id would otherwise pass
// for the sender.
std::optional<std::string> VoiceHomeworkTableViewCell::communityIdOf(const std::string& serviceId)
{
    const auto& client = CommunityClient::sharedClient();
    if (const auto& user = client.userInfo();
        user && !serviceId.empty() && (user->login_name == serviceId || user->remote_id == serviceId))
        return user->id;
    return client.getCommunityWithId(serviceId);
}

// Searches only the cells on screen, so a homework that has scrolled away gives null even if it is
// in the list. Cells of other types are skipped.
std::shared_ptr<VoiceHomeworkTableViewCell> VoiceHomeworkTableViewCell::shownRow(
    TableView& table, const std::string& msgId)
{
    for (const auto& shown : table.visibleCells())
        if (auto cell = std::dynamic_pointer_cast<VoiceHomeworkTableViewCell>(shown);
            cell && cell->entity().msgid == msgId)
            return cell;
    return nullptr;
}

// Without a community id the view keeps whatever it shows, so the caller must have put the
// placeholder there.
void VoiceHomeworkTableViewCell::showAvatar(ImageView& view, const std::string& serviceId)
{
    const auto communityId = communityIdOf(serviceId);
    if (!communityId || communityId->empty())
        return;
    RemoteImage::setImage(view,
        ServerConfig::entry(ServerConfig::kCommunityBaseURL) + "/avatar/" + *communityId + "/big",
        Image::named(kAvatarPlaceholder), RemoteImageLoader::RetryFailed);
}

// Sets the mark and the animation together; changing one alone would make isPressVoiceButton
// disagree with what the row shows.
void VoiceHomeworkTableViewCell::setPlaying(bool playing)
{
    pressVoiceButton_ = playing;
    if (playing)
        voiceButton_->imageView()->startAnimating();
    else
        voiceButton_->imageView()->stopAnimating();
}

// The one way from a touch to the screen. The delegate is held weakly, so with none set, or one
// already gone, the touch is dropped. The cell must be owned by a shared_ptr for shared_from_this
// to work.
template<class F>
void VoiceHomeworkTableViewCell::tell(F call)
{
    // Keeps the row alive while the screen handles it (a reload may drop it).
    auto self = std::static_pointer_cast<VoiceHomeworkTableViewCell>(shared_from_this());
    if (auto delegate = delegate_.lock())
        call(*delegate, *self);
}

void VoiceHomeworkTableViewCell::onLongPress(GestureRecognizer& recognizer)
{
    // A long press reports several states during one hold; reacting to Began alone tells the
    // delegate once.
    if (recognizer.state() == GestureRecognizerState::Began)
        tell([](auto& delegate, auto& cell) { delegate.longPress(cell); });
}

// The photo grows out of the row into the browser (one photo, closed by a tap).
void VoiceHomeworkTableViewCell::onPhotoTap(GestureRecognizer&)
{
    if (entity_.imgurl.empty())
        return;
    auto photo = std::make_shared<VistaPhoto>();
    photo->url = entity_.imgurl;
    // The browser gets the row's own image view as the source to grow from.
    photo->setSrcImageView(photo_);
    VistaPhotoBrowser::showOverlay({photo});
}

void VoiceHomeworkTableViewCell::onPlayVoice()
{
    tell([](auto& delegate, auto& cell) { delegate.playVoice(cell); });
}

void VoiceHomeworkTableViewCell::onWriteComment()
{
    tell([](auto& delegate, auto& cell) { delegate.openComments(cell); });
}

} // namespace hs
