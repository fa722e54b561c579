/*
 * Sends a list of score messages as one request and steers the calling screen through it. The
 * overlay and the disabled button last until the reply, which either frees the button for another
 * try or schedules the caller's `sent`.
 */
#include "familyschool/ScoreBatchSender.h"

#include "core/PubllicMaskViewHelper.h"
#include "core/ResultMsg.h"

#include "platform/foundation/DateFormat.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/WallClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/ViewController.h"

namespace hs {

using namespace platform;

void ScoreBatchSender::send(ViewController& screen, RequestSlot& slot, std::shared_ptr<Button> button,
    const std::vector<SMSClinet::BatchMessage>& list, std::function<void()> sent)
{
    // This has to come before the overlay and the disabled button, because only a reply undoes
    // them.
    if (slot.isBusy())
        return;
    auto hud = ProgressHud::showHUDAddedTo(*screen.view(), true);
    hud->setLabelText("正在发送...");
    const std::string sendTime = DateFormat::format(WallClock::now(), "yyyy-MM-dd HH:mm:ss");
    const std::string sender = UserDefaults::standard().stringForKey("id");
    if (button)
        button->setEnabled(false);
    slot.start(
        [&](auto done) {
            return SMSClinet::sharedClient().sendHomeWorkMsg("4", sender, "成绩", sendTime, list, done);
        },
        [&screen, button, sent = std::move(sent)](ServiceResult<ResultMsg> result) {
            ProgressHud::hideHUDForView(*screen.view(), true);
            if (!result.ok() || describe(result.value().result) != "1") {
                // A refusal without a reason still says the scores did not go.
                std::string text = "通讯失败";
                if (result.ok())
                    text = result.value().desc.empty() ? "发送失败" : result.value().desc;
                PubllicMaskViewHelper::showTipViewWith(text, *screen.view(), 1);
                if (button)
                    button->setEnabled(true);
                return;
            }
            // The button stays disabled on success, which stops the same scores going out twice in
            // the second before `sent` runs.
            PubllicMaskViewHelper::showTipViewWith("发送成功", *screen.view(), 1);
            screen.afterDelay(1, sent);
        });
}

} // namespace hs
