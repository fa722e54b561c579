#pragma once
// The voice playing of a voice homework screen: one voice at a time. A tap on a
// row's voice button stops what plays (the player tells us at once), fetches the
// row's voice afresh and plays it; the row shows its playing mark until the
// player stops. The screen owns it and finds its shown rows by homework id.
#include "clients/chat/PlayerManager.h"
#include "core/RequestSlot.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace hs {

class VoiceHomeworkTableViewCell;

class HomeworkVoicePlayer : public PlayingDelegate, public std::enable_shared_from_this<HomeworkVoicePlayer> {
public:
    using FindCell = std::function<std::shared_ptr<VoiceHomeworkTableViewCell>(const std::string& msgId)>;

    explicit HomeworkVoicePlayer(FindCell findCell) : findCell_(std::move(findCell)) { }

    void play(VoiceHomeworkTableViewCell& cell);
    // Stops the voice and drops a fetch that runs (a screen that leaves).
    void stop();
    void playingStoped() override;

    // The homework whose voice is fetched or plays.
    const std::optional<std::string>& playingId() const { return playingId_; }
    // Whether a shown row of `msgId` wears the playing mark.
    bool isPlaying(const std::string& msgId) const { return playingId_ == msgId && !download_.isBusy(); }

private:
    void mark(bool playing);

    FindCell findCell_;
    std::optional<std::string> playingId_;
    RequestSlot download_{RequestSlot::Policy::ReplaceRunning};
};

} // namespace hs
