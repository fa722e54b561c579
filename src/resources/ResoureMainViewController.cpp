/*
 * Builds a screen with a header picture and a row of subject buttons for the resource type stored
 * in the user defaults. The subjects from createData set the number of buttons, and each button's
 * tag is its index in that list. A tap turns the tag back into the subject, stores it and pushes
 * the resource list, which reads it from the defaults instead of receiving it as an argument. The
 * bar button leads to the settings screen.
 */
#include "resources/ResoureMainViewController.h"

#include "core/ViewUtil.h"
#include "resources/CAppButton.h"
#include "resources/ResoureListViewController.h"
#include "resources/SelectResoureSettingViewController.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace hs {

using namespace platform;

ResoureMainViewController::ResoureMainViewController() = default;

ResoureMainViewController::~ResoureMainViewController() = default;

// Turns the type's text into a number from 1 to 4 and looks it up: "2" gives "每周一练" and
// "res_main_2.jpg". Any other value comes back as its own title with an empty picture name, which
// viewDidLoad takes as no image.
std::pair<std::string, std::string> ResoureMainViewController::typeTitleAndPicture(const std::string& type)
{
    // The position is the meaning: type n stands at index n - 1, so a new type goes at the end and
    // the upper limit below grows with it.
    static const char* const kTypes[][2] = {{"名校题库", "res_main_1.jpg"}, {"每周一练", "res_main_2.jpg"},
        {"一天一练", "res_main_3.jpg"}, {"自主学习", "res_main_4.jpg"}};
    const long long index = textIntValue(type);
    if (index >= 1 && index <= 4)
        return {kTypes[index - 1][0], kTypes[index - 1][1]};
    return {type, ""};
}

// The order here is the order of the buttons and of their tags. It has to run before the button
// loop in viewDidLoad.
void ResoureMainViewController::createData()
{
    m_arData_ = {"语文", "数学", "英语"};
}

void ResoureMainViewController::viewDidLoad()
{
    HuoDongBaseVC::viewDidLoad();
    view()->setBackgroundColor(Color::white());
    const auto [title, picture] = typeTitleAndPicture(UserDefaults::standard().stringForKey(kTypeKey));
    setTitle(title);
    const double width = view()->bounds().width();
    top_bg_ = std::make_shared<ImageView>(Rect(0, 0, width, 170));
    // The picture fills the 170-point header and is cropped at its edges, so clipping is needed to
    // keep it off the buttons below.
    top_bg_->setContentMode(ContentMode::ScaleAspectFill);
    top_bg_->setClipsToBounds(true);
    // The bundle holds the header pictures under their names without ".jpg".
    if (!picture.empty())
        top_bg_->setImage(Image::named(picture.substr(0, picture.rfind('.'))));
    view()->addSubview(top_bg_);

    createData();
    // Three columns of whole points: a width of 320 gives 106, so the holders start at x 3, 109
    // and 215. A fourth subject would begin a second row at y 275, 95 below the first.
    const double column = static_cast<double>(static_cast<int>(width / 3));
    for (size_t i = 0; i < m_arData_.size(); ++i) {
        auto holder = std::make_shared<View>(
            Rect(static_cast<double>(i % 3) * column + 3, static_cast<double>(i / 3) * 95 + 180, 95, 95));
        auto button = CAppButton::BtnWithType(ButtonType::Custom);
        button->setFrame(Rect(10, 10, 85, 85));
        button->setImage(Image::named("Resource_btn_n.png"), ControlState::Normal);
        button->setImage(Image::named("Resource_btn_p.png"), ControlState::Highlighted);
        button->setTitle(m_arData_[i]);
        button->setTitleColor(Color::white(), ControlState::Normal);
        button->setTitleShadowColor(Color(0.3, 0.3, 0.3, 1), ControlState::Normal);
        button->titleLabel()->setFont(Font::boldSystemFont(20));
        // btnClicked finds the subject by this tag, so m_arData_ must not be reordered once the
        // buttons exist.
        button->setTag(static_cast<int>(i));
        button->addTarget(this, &ResoureMainViewController::btnClicked, ControlEvent::TouchUpInside);
        holder->addSubview(button);
        view()->addSubview(holder);
    }
    navigationItem().setRightBarButtonItem(ViewUtil::rightBarButtonItemWithTitle(
        kSettingsTitle, this, &ResoureMainViewController::setVerionAndGrade, Rect(0, 0, 52, 30)));
}

void ResoureMainViewController::btnClicked(Control& button)
{
    const int index = button.tag();
    if (index < 0 || index >= static_cast<int>(m_arData_.size()))
        return;
    // The subject chosen goes to the console: it names no one.
    Log::line(m_arData_[static_cast<size_t>(index)]);
    // Stored before the push, because the list takes its title and its requests' subject from this
    // key. The key's text must stay equal to the one in ResoureListViewController.
    UserDefaults::standard().setObject(kSubjectKey, m_arData_[static_cast<size_t>(index)]);
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::make_shared<ResoureListViewController>(), true);
}

void ResoureMainViewController::setVerionAndGrade()
{
    if (NavigationController* nav = navigationController())
        nav->pushViewController(std::make_shared<SelectResoureSettingViewController>(), true);
}

} // namespace hs
