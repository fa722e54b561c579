/*
 * Lists won prizes in a table of three evenly spaced text columns under an image header.
 * viewDidLoad builds the header, the table and the label for an empty list; viewWillAppear then
 * calls loadRewards, whose answer refills rows_ and reloads the table, which asks the data source
 * methods for counts and cells. Header and rows share addRewardColumns and columnWidth, so the
 * titles stay above their values. The draw hook is set up once the views exist and is told of an
 * appearance before the rewards are requested.
 */
#include "activity/GotRewardViewController.h"

#include "clients/account/OAuthClient_yunling.h"
#include "widgets/DailyDrawHook.h"
#include "core/ColorHelper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

#include <cmath>

namespace hs {

using platform::Json;
using platform::Rect;

namespace {

// Both arrays run in the same order: the key at index i supplies the text shown under the title at
// index i, so a change of order in one has to be made in the other.
constexpr const char* kRewardColumnKeys[] = {"huodongName", "jiangpinTime", "jiangpinName"};
constexpr const char* kRewardColumnTitles[] = {"活动名称", "中奖时间", "奖品名称"};

// The three column labels of the header and of every row: same frames and style.
void addRewardColumns(platform::View& parent, int width, const std::string (&texts)[3])
{
    // Column i starts at width * i inside the parent, so a width of 100 puts the labels at 0, 100
    // and 200. Header and table both begin at x 10, which makes equal offsets line up on screen.
    for (int i = 0; i < 3; ++i) {
        auto label = std::make_shared<platform::Label>(Rect(width * i, 10, width, 20));
        label->setBackgroundColor(platform::Color::clear());
        label->setTextAlignment(platform::TextAlignment::Center);
        label->setTextColor(ColorHelper::colorWithHex(GotRewardViewController::kTextColour));
        label->setFont(platform::Font::systemFont(10));
        label->setText(texts[i]);
        parent.addSubview(label);
    }
}

} // namespace

GotRewardViewController::GotRewardViewController() : draw_(std::make_shared<DailyDrawHook>(kDrawPageCode))
{
    setTitle(kTitle);
}

GotRewardViewController::~GotRewardViewController() = default;

int GotRewardViewController::columnWidth(double screenWidth)
{
    // The 20 is the 10-point margin on both sides. A 375-point screen gives 355 / 3 = 118.33, cut
    // to 118; the three columns then take 354 points and stay inside the 355-point header.
    return static_cast<int>(std::trunc((screenWidth - 20) / 3));
}

void GotRewardViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(false, false);
    view()->setBackgroundColor(platform::Color::pattern("hjxx_bg"));

    const auto screen = platform::Screen::mainScreen().bounds();
    header_ = std::make_shared<platform::ImageView>(Rect(10, 20, screen.width() - 20, 44));
    header_->setImage(platform::Image::named("hjxx_head"));
    const int width = columnWidth(screen.width());
    const std::string titles[3] = {kRewardColumnTitles[0], kRewardColumnTitles[1], kRewardColumnTitles[2]};
    addRewardColumns(*header_, width, titles);
    view()->addSubview(header_);

    // The header ends at 20 + 44 = 64, so the table starts at 84. On a 568-point screen its height
    // is 568 - 64 - 64 - 40 = 400.
    const double headerBottom = header_->frame().maxY();
    table_ = std::make_shared<platform::TableView>(
        Rect(10, headerBottom + 20, screen.width() - 20, screen.height() - 64 - headerBottom - 40));
    table_->setBackgroundColor(ColorHelper::colorWithHex(kCellColour));
    table_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
    table_->layer().cornerRadius = 5;
    table_->setClipsToBounds(true);
    table_->setDataSource(sharedAs<GotRewardViewController>());
    table_->setDelegate(sharedAs<GotRewardViewController>());
    view()->addSubview(table_);
    // Shown once an answer says there is no prize: the panel is not left bare.
    noPrizes_ = std::make_shared<platform::Label>(Rect(10, table_->frame().y() + 40, screen.width() - 20, 24));
    noPrizes_->setText(kNoPrizes);
    noPrizes_->setTextAlignment(platform::TextAlignment::Center);
    noPrizes_->setFont(platform::Font::systemFont(15));
    noPrizes_->setTextColor(ColorHelper::colorWithHex(kTextColour));
    noPrizes_->setBackgroundColor(platform::Color::clear());
    noPrizes_->setHidden(true);
    // Added after the table, so that the label is drawn over it and not hidden behind it.
    view()->addSubview(noPrizes_);

    draw_->setUp(*this);
}

void GotRewardViewController::viewWillAppear(bool animated)
{
    HuoDongBaseVC::viewWillAppear(animated);
    draw_->viewWillAppear();
    loadRewards();
}

void GotRewardViewController::loadRewards()
{
    auto& defaults = platform::UserDefaults::standard();
    const std::string phone = defaults.stringForKey("KEY_NOW_TEL");
    const Json userId = defaults.objectForKey("user_id");
    // The stored number is turned round for the request: 0 is sent as "1", and any other value as
    // "0".
    const std::string flag = defaults.integerForKey("KEY_ISINTERNET") == 0 ? "1" : "0";
    const Json userType = defaults.objectForKey("userType");
    // The request function reads the locals above by reference, so it has to be called before
    // loadRewards returns. The callback uses table_ and noPrizes_, which exist only after
    // viewDidLoad.
    rewards_.start(
        [&](auto done) {
            return OAuthClient_yunling::sharedClient().getReward(
                phone, platform::describe(userId), flag, platform::describe(userType), done);
        },
        [this](ServiceResult<Json> result) {
            // A transport failure leaves the rows as they were, without a word.
            if (!result)
                return;
            const Json& reply = result.value();
            // Only a "ret" of 1 replaces the rows. A missing "dataList", or one that is not an
            // array, then counts as no prizes: the rows are emptied and the label shows. With
            // another "ret" both the rows and the label stay as they were.
            if (platform::jsonInt(reply, "ret") == 1) {
                rows_.clear();
                if (const Json* list = platform::jsonFind(reply, "dataList"); list && list->is_array())
                    rows_.assign(list->begin(), list->end());
                noPrizes_->setHidden(!rows_.empty());
            }
            table_->reloadData();
        });
}

int GotRewardViewController::numberOfRowsInSection(platform::TableView&, int)
{
    return static_cast<int>(rows_.size());
}

double GotRewardViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&)
{
    return kRowHeight;
}

platform::TableViewCell::Ptr GotRewardViewController::cellForRowAtIndexPath(
    platform::TableView&, const platform::IndexPath& indexPath)
{
    // Made anew for every row: the rows are few and never reused.
    auto cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Default, "cell");
    cell->setBackgroundColor(ColorHelper::colorWithHex(kCellColour));
    cell->contentView()->setBackgroundColor(platform::Color::clear());
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    std::string texts[3];
    // A row index past the end leaves the three texts empty instead of reading outside rows_.
    const auto row = static_cast<size_t>(indexPath.row);
    if (row < rows_.size())
        for (int i = 0; i < 3; ++i)
            texts[i] = platform::jsonText(rows_[row], kRewardColumnKeys[i]);
    addRewardColumns(
        *cell->contentView(), columnWidth(platform::Screen::mainScreen().bounds().width()), texts);
    const double width = platform::Screen::mainScreen().bounds().width() - 20;
    // Fills the last half point of the 40-point row (39.5 + 0.5), so a change of kRowHeight has to
    // move it too.
    auto line = std::make_shared<platform::ImageView>(Rect(0, 39.5, width, 0.5));
    line->setImage(platform::Image::named("hjxx_line"));
    cell->contentView()->addSubview(line);
    return cell;
}

} // namespace hs
