#pragma once
// One event of the ticket grabbing: picture, title, grabbing date, address,
// ticket state, the grab button (live only in "抢票中") and, while the state
// calls for it, a countdown refreshed once a second. A reconfigured cell stops
// its earlier countdown; a passed deadline shows zero; whole days are shown.
#include "platform/foundation/RunLoop.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace platform {
class Button;
class ImageView;
class Label;
} // namespace platform

namespace hs {

class ActInfo_sq;

class QiangPiaoCellDelegate {
public:
    virtual ~QiangPiaoCellDelegate() = default;
    // The grab button of the row tagged `tag` was pressed.
    virtual void qpDownWithTag(long long tag) = 0;
};

class QiangPiaoCell : public platform::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "QiangPiaocell";
    static constexpr const char* kPlaceholderImage = "defaultVideo.png";
    static constexpr const char* kGrabImage = "qiangpiao_r.png";
    static constexpr const char* kIdleImage = "qiangpiao_c.png";
    static constexpr const char* kDeadlinePattern = "yyyy-MM-dd HH:mm:ss";

    QiangPiaoCell();
    ~QiangPiaoCell() override;

    void configCell(const ActInfo_sq& info);
    // The signed-in user holds a ticket of this row's event: the row says so and
    // its button rests (the service's states have no "grabbed").
    void showGrabbed();
    static constexpr const char* kGrabbedText = "已抢到";
    // The grab button, named by whether it takes a tap (finders, scenarios).
    static constexpr const char* kOpenButtonId = "qiangpiao-open";
    static constexpr const char* kRestingButtonId = "qiangpiao";
    void prepareForReuse() override;

    // Whole days left until the deadline (0 once it passed or when unreadable).
    static long long getDaysFromDateStr(const std::string& deadline);
    // "HH:MM:SS" left until the deadline, led by "N天" when whole days remain;
    // "00:00:00" once it passed or when unreadable.
    static std::string getDistanceFromDataStr(const std::string& deadline);
    void refreshLastTimeLabel();
    void qiangPiaoBtnDown();

    std::shared_ptr<platform::ImageView> iconIV;
    std::shared_ptr<platform::Label> titleLabel;
    std::shared_ptr<platform::Label> timeLabel;
    std::shared_ptr<platform::Label> detailLabel;
    std::shared_ptr<platform::Label> statusLabel;
    std::shared_ptr<platform::Label> lastTimeLabel;
    std::shared_ptr<platform::Button> qiangPiaoBtn;
    std::weak_ptr<QiangPiaoCellDelegate> delegate;
    platform::TimerHandle refreshTimer;
    std::string lastTimeStr;

private:
    void stopCountdown();
};

} // namespace hs
