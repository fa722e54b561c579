/*
 * Keeps the id of one homework from the start of its fetch until its voice ends, and finds the row
 * to mark through that id, so a row that is not shown is simply left alone.
 */
#include "voicehomework/HomeworkVoicePlayer.h"

#include "clients/voicehomework/HomeworkClient.h"
#include "voicehomework/VoiceHomeworkTableViewCell.h"

namespace hs {

void HomeworkVoicePlayer::mark(bool playing)
{
    if (!playingId_ || !findCell_)
        return;
    if (auto cell = findCell_(*playingId_))
        cell->setPlaying(playing);
}

void HomeworkVoicePlayer::play(VoiceHomeworkTableViewCell& cell)
{
    if (playingId_) {
        // The player tells its delegate at once; a fetch still running is dropped.
        PlayerManager::sharedManager().stopPlaying();
        // Covers a fetch that had not begun to play. mark looks the row up by playingId_, so it
        // has to run before the reset.
        mark(false);
        playingId_.reset();
    }
    const std::string msgId = cell.entity().msgid;
    playingId_ = msgId;
    download_.start([&](auto done) { return HomeworkClient::sharedClient().downloadSPX(cell.spxUrl(), done); },
        [this, msgId](ServiceResult<std::string> path) {
            if (!path || playingId_ != msgId) {
                // Nothing to play: a failed fetch is silent.
                playingId_.reset();
                return;
            }
            auto& player = PlayerManager::sharedManager();
            // Without this, a stop reported to us while the new voice starts would clear the id
            // just set.
            player.setDelegate({});
            player.playAudioWithFileName(path.value(), shared_from_this());
            mark(true);
        });
}

void HomeworkVoicePlayer::stop()
{
    download_.cancel();
    if (playingId_)
        PlayerManager::sharedManager().stopPlaying();
    mark(false);
    playingId_.reset();
}

void HomeworkVoicePlayer::playingStoped()
{
    mark(false);
    playingId_.reset();
}

} // namespace hs
