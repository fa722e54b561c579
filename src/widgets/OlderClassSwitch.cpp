#include "widgets/OlderClassSwitch.h"

#include "clients/addressbook/ContactClient.h"
#include "core/LoginerUtil.h"
#include "widgets/ClassChangeCell.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <cmath>

namespace hs {

using platform::Color;
using platform::Rect;

OlderClassSwitch::OlderClassSwitch(std::weak_ptr<platform::View> host, std::function<void()> chosen, bool alsoClassIdKey)
    : host_(std::move(host))
    , chosen_(std::move(chosen))
    , alsoClassIdKey_(alsoClassIdKey)
    , arrow_(std::make_shared<platform::ImageView>(platform::Image::named(kArrowImage)))
{
    arrow_->setBackgroundColor(Color::clear());
}

OlderClassSwitch::~OlderClassSwitch() = default;

void OlderClassSwitch::placeArrow(const Rect& labelFrame, const std::string& text, const platform::Font& font)
{
    const double width = platform::Screen::mainScreen().bounds().width();
    const auto measured = platform::TextMeasure::measure(text, font, width);
    arrow_->setFrame(Rect(labelFrame.origin.x + measured.width + 4, labelFrame.origin.y + 7, 7, 6));
}

void OlderClassSwitch::showIndicatorInChangeClass()
{
    ++rotationCount_;
    const double angle = rotationCount_ * M_PI;
    auto arrow = arrow_;
    platform::View::animate(
        kArrowDuration, [arrow, angle] { arrow->setTransform(platform::AffineTransform::rotation(angle)); });
}

void OlderClassSwitch::changeclass()
{
    showIndicatorInChangeClass();
    if (platform::UserDefaults::standard().stringForKey("type") == "1")
        return getClass();
    tablist_ = LoginerUtil::getChildrensClassesList();
    showAlert();
}

void OlderClassSwitch::getClass()
{
    auto host = host_.lock();
    if (!host)
        return;
    auto hud = platform::ProgressHud::showHUDAddedTo(*host, true);
    hud->setLabelText(kClassLoadingText);
    const bool started = classes_.start(
        [](auto done) { return ContactClient::sharedClient().getContact("2", "1", "", done); },
        [this, hud](ServiceResult<ContactGroup> result) {
            hud->hide(true);
            if (!result) {
                if (auto shown = host_.lock())
                    OverlayHudHelper::showMsg(kFailureText, *shown);
                return;
            }
            if (!result.value().succeeded()) {
                platform::AlertView::show(kClassFailureTitle, result.value().desc, "确定");
                return;
            }
            tablist_ = result.value().groupList;
            showAlert();
        });
    if (!started)
        hud->hide(false);
}

void OlderClassSwitch::showAlert()
{
    std::weak_ptr<OlderClassSwitch> weak = weak_from_this();
    alert_ = platform::ListPopup::make(kSwitchTitle, std::weak_ptr<platform::ListPopupDataSource>(weak.lock()), kSwitchClose);
    alert_->setSelectionHandler([weak](int row) {
        if (auto self = weak.lock())
            self->chooseClass(row);
    });
    alert_->setCancelHandler([weak] {
        if (auto self = weak.lock())
            self->showIndicatorInChangeClass();
    });
    alert_->show();
}

int OlderClassSwitch::numberOfRowsInListPopup(platform::ListPopup&)
{
    return static_cast<int>(std::visit([](const auto& list) { return list.size(); }, tablist_));
}

std::string OlderClassSwitch::classNameAt(int row) const
{
    const auto at = static_cast<size_t>(row);
    if (const auto* groups = std::get_if<std::vector<ContactGroupList>>(&tablist_))
        return at < groups->size() ? (*groups)[at].group_name : "";
    const auto& classes = std::get<std::vector<ClazzInfo>>(tablist_);
    return at < classes.size() ? classes[at].m_strClassName : "";
}

platform::TableViewCell::Ptr OlderClassSwitch::listPopupCellForRow(
    platform::ListPopup&, platform::TableView& table, int row)
{
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = std::make_shared<platform::TableViewCell>(platform::TableViewCellStyle::Subtitle, "Cell");
    cell->setBackgroundColor(Color::pattern("listtopditu.png"));
    // A class cell left from an earlier use goes; a new one shows this row's class.
    const auto subviews = cell->contentView()->subviews();
    for (const auto& subview : subviews)
        if (std::dynamic_pointer_cast<ClassChangeCell>(subview))
            subview->removeFromSuperview();
    auto content
        = std::make_shared<ClassChangeCell>(Rect(0, 0, platform::ListPopup::kWidth, platform::ListPopup::kRowHeight));
    content->setContentText(classNameAt(row));
    cell->contentView()->addSubview(content);
    cell->setFrame(content->frame());
    return cell;
}

void OlderClassSwitch::chooseClass(int row)
{
    showIndicatorInChangeClass();
    auto& defaults = platform::UserDefaults::standard();
    const auto at = static_cast<size_t>(row);
    std::string classId;
    if (const auto* groups = std::get_if<std::vector<ContactGroupList>>(&tablist_)) {
        if (at >= groups->size())
            return;
        classId = (*groups)[at].group_id;
        defaults.setString("classname", (*groups)[at].group_name);
    } else {
        const auto& classes = std::get<std::vector<ClazzInfo>>(tablist_);
        if (at >= classes.size())
            return;
        // The chosen class's own ids, not entries of lists in another order.
        classId = classes[at].m_strClassId;
        defaults.setString("classname", classes[at].m_strClassName);
        defaults.setString("id", classes[at].m_strParentId);
    }
    defaults.setString("classid", classId);
    if (alsoClassIdKey_)
        defaults.setString("CLASS_ID", classId);
    if (chosen_)
        chosen_();
}

} // namespace hs
