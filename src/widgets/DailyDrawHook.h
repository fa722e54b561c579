#pragma once
// The daily treasure-box lucky draw that a screen (its host) carries with its
// page code. When the host's view loads, the hook asks the user centre whether
// the draw runs and which pages take part today; when the host's code is on the
// menu and the user has not opened the box on this page today, the box shows
// over the lower part of the host's view. A tap draws once; the result overlay
// goes on a cover in the key window until it is confirmed, and its rules button
// opens the activity rules on the host's navigation stack.
//
// Load-test hosts check the day before any request; menu-test hosts ask every
// time and check the day when the menu answers, with the code of their current
// mode (setCodes). The host keeps the hook as a shared pointer, calls setUp()
// from viewDidLoad and viewWillAppear() from its own.
//
//   draw_ = std::make_shared<DailyDrawHook>("101");          // constructor
//   draw_->setUp(*this);                                      // viewDidLoad
//   draw_->viewWillAppear();                                  // viewWillAppear
#include "widgets/draw/MojinDeleagte.h"
#include "core/RequestSlot.h"
#include "core/ServiceResult.h"
#include "platform/ui/Geometry.h"

#include <memory>
#include <optional>
#include <string>

namespace platform {
class View;
class ViewController;
} // namespace platform

namespace hs {

class BaoXiangView;
class MoJinInfoView;

class DailyDrawHook : public MojinDeleagte, public std::enable_shared_from_this<DailyDrawHook> {
public:
    enum class DayTest {
        AtLoad, // the day is checked before any request
        AtMenu, // every load asks; the day is checked when the menu answers
        AtMenuWithLoadDay, // as AtMenu, with the day taken when the view loaded
    };

    static constexpr const char* kDayKeyFormat = "%@_key_currentDate_%@";
    static constexpr const char* kDayPattern = "yyyy/MM/dd";
    static constexpr const char* kNoDrawsLeft = "您今天的次数已经用完";
    static constexpr const char* kOutsideOperator = "非云岭通信";
    static constexpr const char* kPrizeBackground = "MoJing_BackGround-2.png";
    static constexpr const char* kNoPrizeBackground = "MoJing_backGround.png";
    static constexpr const char* kLaughing = "laughing.png";
    static constexpr const char* kCry = "Cry.png";
    static constexpr double kBoxX = 200;
    static constexpr double kBoxSize = 100;
    // The box's bottom edge above the screen's height without a tab bar.
    static constexpr double kBoxBottomGap = 100;

    // A load-test host whose menu code and day-key code are the same.
    explicit DailyDrawHook(std::string pageCode, DayTest test = DayTest::AtLoad);
    // Hosts whose day key differs from the menu code (the two likes screens).
    DailyDrawHook(std::string menuCode, std::string dayKeyCode, DayTest test);
    ~DailyDrawHook() override;

    // The codes of the host's current mode; an empty code shows no box.
    void setCodes(std::string menuCode, std::string dayKeyCode);

    // The host's view loading: day test, status request, box and overlay.
    void setUp(platform::ViewController& host);
    // The host comes to the front: the cover comes back after the rules page.
    void viewWillAppear();
    // Where the box rests on a page whose lower right holds controls of its own
    // (the box would cover them); by default it rests at the lower right, above
    // a root tab bar.
    void setBoxOrigin(platform::Point origin);

    // Shows the box.
    void showBaoXiangView();
    // The box's tap: one draw.
    void showMojinView();
    void explanationBtnClick() override;
    void confirmBtnClick() override;

    // Today in the day keys' pattern.
    static std::string dayString();
    // "<phone number>_key_currentDate_<code>".
    static std::string dayKey(const std::string& dayKeyCode);

    const std::string& pageCode() const { return menuCode_; }
    const std::string& dayKeyCode() const { return dayKeyCode_; }
    DayTest dayTest() const { return test_; }
    bool isSetUp() const { return setUp_; }
    // A status or menu request, or a draw, still awaits its answer.
    bool isAsking() const { return menu_.isBusy(); }
    bool isDrawing() const { return draw_.isBusy(); }
    // The host, while it lives.
    std::shared_ptr<platform::ViewController> screen() const { return host_.lock(); }

    std::shared_ptr<BaoXiangView> BaoXiang;
    std::shared_ptr<MoJinInfoView> Mojin;
    std::shared_ptr<platform::View> fenderView;
    // The first three entries of the last menu.
    std::string a, b, c;

private:
    struct DrawArguments {
        std::string dn, userId, flag;
        long long userType = 0;
        static DrawArguments read();
    };

    void handleLotteryStatus(const DrawArguments& arguments, ServiceResult<platform::Json> result);
    void handleLotteryMenu(ServiceResult<platform::Json> result);
    void handleLotteryDrawResult(const DrawArguments& arguments, ServiceResult<platform::Json> result);
    void showLotteryPrize(const std::string& drawText, ServiceResult<platform::Json> result);
    void showLotteryTimes(const std::string& drawText, ServiceResult<platform::Json> result);
    // The prize shown from the draw's own text when the draws-left reply gives nothing.
    void showDrawOnly(const std::string& drawText, bool prize);
    void present();
    void placeBox();
    std::optional<platform::Point> boxOrigin_;
    // The draws-left reply: with draws left the box comes back when the result
    // is closed, and the day is not used up.
    void keepDrawsLeft(const ServiceResult<platform::Json>& left);
    long long drawsLeft_ = 0;

    std::string menuCode_;
    std::string dayKeyCode_;
    DayTest test_;
    bool setUp_ = false;
    std::string loadDay_;
    std::weak_ptr<platform::ViewController> host_;
    RequestSlot menu_{RequestSlot::Policy::ReplaceRunning};
    RequestSlot draw_{RequestSlot::Policy::RefuseWhileBusy};
};

} // namespace hs
