#include "widgets/OlderClassSwitch.h"

#include "clients/addressbook/ContactClient.h"
#include "core/LoginerUtil.h"
#include "widgets/ClassChangeCell.h"
#include "widgets/OverlayHudHelper.h"

#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Color.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMeasure.h"

#include <cmath>

namespace hs {

using namespace platform;

std::shared_ptr<OlderClassSwitch> OlderClassSwitch::create(
    const std::shared_ptr<View>& host, std::function<void()> chosen)
{
    return std::shared_ptr<OlderClassSwitch>(new OlderClassSwitch(host, std::move(chosen)));
}

OlderClassSwitch::OlderClassSwitch(const std::shared_ptr<View>& host, std::function<void()> chosen)
    : host_(host), chosen_(std::move(chosen))
{
    arrow_ = std::make_shared<ImageView>(Image::named("changeClassIndicator_down"));
    arrow_->setBackgroundColor(Color::clear());
}

OlderClassSwitch::~OlderClassSwitch()
{
    if (popup_ && popup_->isShown())
        popup_->dismiss();
}

void OlderClassSwitch::showIndicatorInChangeClass()
{
    ++rotationCount_;
    const double angle = rotationCount_ * M_PI;
    auto arrow = arrow_;
    View::animate(kArrowDuration, [arrow, angle] { arrow->setTransform(AffineTransform::rotation(angle)); });
}

void OlderClassSwitch::placeArrow(const Label& className)
{
    const double width = Screen::mainScreen().bounds().width();
    const auto text = TextMeasure::measure(className.text(), className.font(), width);
    const Rect label = className.frame();
    arrow_->setFrame(Rect(label.origin.x + text.width + 4, label.origin.y + 7, 7, 6));
}

void OlderClassSwitch::changeclass()
{
    showIndicatorInChangeClass();
    type_ = UserDefaults::standard().stringForKey("type");
    if (type_ == "1")
        return getClass();
    tablist_ = LoginerUtil::getChildrensClassesList();
    showAlert();
}

void OlderClassSwitch::getClass()
{
    auto host = host_.lock();
    if (!host)
        return;
    auto hud = ProgressHud::showHUDAddedTo(*host, true);
    hud->setLabelText(kClassLoadingText);
    std::weak_ptr<OlderClassSwitch> weak = weak_from_this();
    const bool started = classes_.start(
        [](auto done) { ContactClient::sharedClient().getContact("2", "1", "", done); },
        [weak, hud](ServiceResult<ContactGroup> result) {
            hud->hide(true);
            auto self = weak.lock();
            auto host = self ? self->host_.lock() : nullptr;
            if (!host)
                return;
            if (!result)
                return OverlayHudHelper::showMsg(kFailureText, *host);
            if (!result.value().succeeded()) {
                AlertView::show(kClassFailureTitle, result.value().desc, "确定");
                return;
            }
            self->tablist_ = result.value().groupList;
            self->showAlert();
        });
    if (!started)
        hud->hide(false);
}

void OlderClassSwitch::showAlert()
{
    std::weak_ptr<OlderClassSwitch> weak = weak_from_this();
    popup_ = ListPopup::make(kSwitchTitle, std::weak_ptr<ListPopupDataSource>(shared_from_this()), kSwitchClose);
    popup_->setSelectionHandler([weak](int row) {
        if (auto self = weak.lock())
            self->chooseClass(row);
    });
    popup_->setCancelHandler([weak] {
        if (auto self = weak.lock())
            self->showIndicatorInChangeClass();
    });
    popup_->show();
}

int OlderClassSwitch::numberOfRowsInListPopup(ListPopup&)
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

TableViewCell::Ptr OlderClassSwitch::listPopupCellForRow(ListPopup&, TableView& table, int row)
{
    auto cell = table.dequeueReusableCellWithIdentifier("Cell");
    if (!cell)
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "Cell");
    cell->setBackgroundColor(Color::pattern("listtopditu.png"));
    // A class cell left from an earlier use goes; a new one shows this row's class.
    const auto subviews = cell->contentView()->subviews();
    for (const auto& subview : subviews)
        if (std::dynamic_pointer_cast<ClassChangeCell>(subview))
            subview->removeFromSuperview();
    auto content = std::make_shared<ClassChangeCell>(Rect(0, 0, ListPopup::kWidth, ListPopup::kRowHeight));
    content->setContentText(classNameAt(row));
    cell->contentView()->addSubview(content);
    cell->setFrame(content->frame());
    return cell;
}

void OlderClassSwitch::chooseClass(int row)
{
    showIndicatorInChangeClass();
    auto& defaults = UserDefaults::standard();
    const auto at = static_cast<size_t>(row);
    if (const auto* groups = std::get_if<std::vector<ContactGroupList>>(&tablist_)) {
        if (at >= groups->size())
            return;
        defaults.setString("classid", (*groups)[at].group_id);
        defaults.setString("classname", (*groups)[at].group_name);
    } else {
        const auto& classes = std::get<std::vector<ClazzInfo>>(tablist_);
        if (at >= classes.size())
            return;
        // The chosen class's own ids, not entries of lists in another order.
        defaults.setString("classname", classes[at].m_strClassName);
        defaults.setString("classid", classes[at].m_strClassId);
        defaults.setString("id", classes[at].m_strParentId);
    }
    if (chosen_)
        chosen_();
}

} // namespace hs
