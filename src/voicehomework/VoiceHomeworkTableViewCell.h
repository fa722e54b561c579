#pragma once
// One voice homework: the sender's avatar, name and time, the text, the photo,
// the voice button, the receivers and (in the list) the comment button with the
// comment count. The list's rows and the comment screen's first row. The cell
// only tells its delegate what was touched; the screen plays, opens or deletes.
#include "clients/voicehomework/HomeworkEntity.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class Button;
class TableView;
class ImageView;
class Label;
class LongPressGestureRecognizer;
} // namespace platform

namespace hs {

class VoiceHomeworkTableViewCell;

class VoiceHomeworkTableViewCellDelegate {
public:
    virtual ~VoiceHomeworkTableViewCellDelegate() = default;
    virtual void longPress(VoiceHomeworkTableViewCell&) { }
    virtual void playVoice(VoiceHomeworkTableViewCell&) { }
    virtual void openComments(VoiceHomeworkTableViewCell&) { }
};

class VoiceHomeworkTableViewCell : public platform::TableViewCell {
public:
    enum Tag { kAvatarTag = 1, kPhotoTag, kVoiceTag, kReceiversTag, kCommentTag, kCountTag };
    static constexpr const char* kAvatarPlaceholder = "avatar_0";
    static constexpr const char* kPhotoPlaceholder = "defaultVideo";
    static constexpr const char* kReceiversFormat = "接收者:%@";
    static constexpr double kTextWidth = 250;

    explicit VoiceHomeworkTableViewCell(std::string reuseIdentifier, bool showsComments);
    ~VoiceHomeworkTableViewCell() override;

    // Fills and lays the views out for `entity` (the photo loads from its address).
    void setEntity(const HomeworkEntity& entity);
    const HomeworkEntity& entity() const { return entity_; }
    // The avatar at the community platform of the sender or commenter with this
    // service id (see communityIdOf); the placeholder stays without an id.
    static void showAvatar(platform::ImageView& view, const std::string& serviceId);
    // The community id of a sender or commenter: the signed-in community user's
    // own id when `serviceId` is that user's login name or service id (remote
    // id), else the id table's.
    static std::optional<std::string> communityIdOf(const std::string& serviceId);
    // The shown row of homework `msgId` in `table`, when there is one.
    static std::shared_ptr<VoiceHomeworkTableViewCell> shownRow(platform::TableView& table, const std::string& msgId);
    // The voice button's look: its face, the sound-wave picture (animated over
    // 0.7 s while playing) and the length as its small black title.
    static void styleVoiceButton(platform::Button& button);
    // The row height for `entity` (text, photo, voice and receivers).
    static double heightFor(const HomeworkEntity& entity);

    void setDelegate(std::weak_ptr<VoiceHomeworkTableViewCellDelegate> delegate) { delegate_ = std::move(delegate); }
    // The voice's address; "" when the homework has none.
    const std::string& spxUrl() const { return spxUrl_; }
    // While this row's voice plays: the mark and the button's animation.
    bool isPressVoiceButton() const { return pressVoiceButton_; }
    void setPlaying(bool playing);

    const std::shared_ptr<platform::Label>& name() const { return name_; }
    const std::shared_ptr<platform::Label>& date() const { return date_; }
    const std::shared_ptr<platform::Label>& txtContent() const { return txtContent_; }
    const std::shared_ptr<platform::ImageView>& avatar() const { return avatar_; }
    const std::shared_ptr<platform::ImageView>& photo() const { return photo_; }
    const std::shared_ptr<platform::Button>& voiceButton() const { return voiceButton_; }
    const std::shared_ptr<platform::Label>& receivers() const { return receivers_; }
    const std::shared_ptr<platform::Button>& commentButton() const { return commentButton_; }
    const std::shared_ptr<platform::Label>& commentCount() const { return commentCount_; }

    void prepareForReuse() override;

private:
    void onLongPress(platform::GestureRecognizer& recognizer);
    void onPhotoTap(platform::GestureRecognizer& recognizer);
    void onPlayVoice();
    void onWriteComment();
    template<class F>
    void tell(F call);

    bool showsComments_;
    HomeworkEntity entity_;
    std::string spxUrl_;
    bool pressVoiceButton_ = false;
    std::shared_ptr<platform::Label> name_;
    std::shared_ptr<platform::Label> date_;
    std::shared_ptr<platform::Label> txtContent_;
    std::shared_ptr<platform::ImageView> avatar_;
    std::shared_ptr<platform::ImageView> photo_;
    std::shared_ptr<platform::Button> voiceButton_;
    std::shared_ptr<platform::Label> receivers_;
    std::shared_ptr<platform::Button> commentButton_;
    std::shared_ptr<platform::Label> commentCount_;
    std::shared_ptr<platform::LongPressGestureRecognizer> longPress_;
    std::weak_ptr<VoiceHomeworkTableViewCellDelegate> delegate_;
};

} // namespace hs
