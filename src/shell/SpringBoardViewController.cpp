#include "shell/SpringBoardViewController.h"

#include "screenkit/ScreenRegistry.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

#include <nlohmann/json.hpp>

namespace hs {

using namespace platform;

namespace {

struct SpringBoardRow {
    const char* name;
    const char* icon;
    std::vector<std::string> userTypes; // empty: every user type
    const char* commandType; // nullptr: by user type
    const char* smsType;
    const char* index;
};

const std::vector<SpringBoardRow>& springBoardMessageRows()
{
    static const std::vector<SpringBoardRow> rows = {
        {"通知公告", "ic_notice", {"1", "3"}, nullptr, "3", "0"},
        {"家庭作业", "ic_homework", {}, nullptr, "6", "1"},
        {"考试成绩", "ic_exam_score", {"1", "3"}, nullptr, "5", "2"},
        {"学生评语", "ic_student_comment", {"1", "3"}, nullptr, "4", "3"},
        {"点赞", "ic_qln_praise", {}, "fav_box", "2", "10"},
        {"办公短信", "ic_my_email", {"1"}, "fav_box", "2", "9"},
        {"语音聊天", "voicechat", {}, "fav_box", "2", "6"},
        {"语音作业", "ic_homework_voice", {}, "fav_box", "2", "6"},
        {"语音家长会", "ic_meeting_voice", {"1", "3"}, "fav_box", "2", "7"},
        {"家长回音", "ic_parent_reply", {"1"}, "fav_box", "2", "8"},
        {"联系教师", "ic_favbox", {"3"}, "fav_box", "2", "8"},
        {"课程表", "ic_school_time_table", {}, "fav_box", "2", "5"},
        {"收藏夹", "ic_favbox", {"1", "3"}, "fav_box", "2", "4"},
    };
    return rows;
}

const std::vector<SpringBoardRow>& springBoardSpaceRows()
{
    static const std::vector<SpringBoardRow> rows = {
        {"说说", "ic_discuss_area", {"1", "3"}, "receive_box", "3", "0"},
        {"班级相册", "ic_album", {"1", "3"}, "receive_box", "3", "1"},
        {"个人相册", "ic_my_album", {"1", "3"}, "receive_box", "3", "2"},
        {"发照片", "ic_new_photo", {"1", "3"}, "receive_box", "3", "3"},
        {"个人网盘", "ic_personal_network_disk", {"1", "3"}, "receive_box", "3", "4"},
        {"班级网盘", "ic_local_disk", {}, "receive_box", "3", "5"},
        {"班级通讯录", "ic_class_addressbook", {"1", "3"}, "receive_box", "3", "6"},
        {"班级动态", "ic_class_dynamic", {"1", "3"}, "receive_box", "3", "7"},
    };
    return rows;
}

const std::vector<SpringBoardRow>& springBoardStudyRows()
{
    static const std::vector<SpringBoardRow> rows = {
        {"应用超市", "ic_zycs_yycs", {}, "receive_box", "3", "1"},
        {"教育资讯", "ic_zycs_zxzx", {}, "receive_box", "3", "2"},
        {"学习园地", "ic_zycs_zxxx", {}, "receive_box", "3", "3"},
    };
    return rows;
}

const std::vector<SpringBoardRow>& springBoardMeRows()
{
    static const std::vector<SpringBoardRow> rows = {
        {"修改密码", "ic_change_pwd", {}, "receive_box", "3", "0"},
        {"注销", "ic_logout", {}, "receive_box", "3", "1"},
        {"信息提示", "ic_msg_alter", {}, "receive_box", "3", "2"},
        {"检查更新", "ic_check_update", {}, "receive_box", "3", "3"},
        {"关于", "ic_about", {}, "receive_box", "3", "4"},
        {"头像设置", "ic_avatar_setting", {}, "receive_box", "3", "5"},
        {"清空缓存", "ic_clear_cache", {}, "receive_box", "3", "6"},
        {"主题设置", "ic_change_theme", {}, "receive_box", "3", "7"},
    };
    return rows;
}

std::string springBoardUserType()
{
    return UserDefaults::standard().stringForKey("type");
}

} // namespace

SpringBoardViewController::SpringBoardViewController() = default;
SpringBoardViewController::~SpringBoardViewController() = default;

const std::array<std::string, 5>& SpringBoardViewController::menuList()
{
    static const std::array<std::string, 5> titles = {"活动", "diz", "空间", "学习资源", "我"};
    return titles;
}

const std::array<std::string, 5>& SpringBoardViewController::menuImage()
{
    static const std::array<std::string, 5> images = {"main_tab_home_act_nor.png",
        "main_tab_home_school_interact_n1.png", "main_tab_class_space_n.png", "main_tab_study_space_n.png",
        "main_tab_personal_setting_n.png"};
    return images;
}

std::vector<Json> SpringBoardViewController::itemsFor(int menu, const std::string& userType)
{
    const std::vector<SpringBoardRow>* rows = nullptr;
    std::string category;
    switch (menu) {
    case 1: rows = &springBoardMessageRows(); category = "0"; break;
    case 2: rows = &springBoardSpaceRows(); category = "2"; break;
    case 3: rows = &springBoardStudyRows(); category = "3"; break;
    case 4: rows = &springBoardMeRows(); category = "4"; break;
    default: return {};
    }
    const std::string byType = userType == "2" || userType == "3" ? "receive_box" : "send_box";
    std::vector<Json> items;
    for (const auto& row : *rows) {
        if (!row.userTypes.empty()
            && std::find(row.userTypes.begin(), row.userTypes.end(), userType) == row.userTypes.end())
            continue;
        items.push_back(Json{{"name", row.name}, {"icon", row.icon},
            {"commandType", row.commandType ? std::string(row.commandType) : byType}, {"smsType", row.smsType},
            {"category", category}, {"index", row.index}, {"badg", 0}});
    }
    return items;
}

std::string SpringBoardViewController::tabTitle() const
{
    return menuList()[static_cast<size_t>(std::clamp<long long>(tabbarIndex_, 0, 4))];
}

std::string SpringBoardViewController::tabImageName() const
{
    return menuImage()[static_cast<size_t>(std::clamp<long long>(tabbarIndex_, 0, 4))];
}

void SpringBoardViewController::viewDidLoad()
{
    view()->setBackgroundColor(Color::pattern("app_page_bg"));
    const Rect bounds = view()->bounds();
    auto drawer = std::make_shared<Button>(Rect(7, 30, 28, 24), ButtonType::Custom);
    drawer->setBackgroundImage(Image::named("main_title_left"));
    drawer->addTarget(this, &SpringBoardViewController::openDrawer, ControlEvent::TouchUpInside);
    titleBar_ = std::make_shared<ImageView>(Rect(0, 0, 320, 64));
    reloadSkin();
    labelTitle_ = std::make_shared<Label>(Rect(60, 25, 200, 30));
    labelTitle_->setTextAlignment(TextAlignment::Center);
    labelTitle_->setFont(Font("HelveticaNeue-Bold", 24));
    labelTitle_->setTextColor(Color::white());
    labelTitle_->setBackgroundColor(Color::clear());
    labelTitle_->setText("青澜");
    springView_ = std::make_shared<SpringBoardView>(Rect(0, 64, bounds.width(), bounds.height() - 64));
    springView_->setDataSource(self_.as<SpringBoardViewDataSource>(this));
    springView_->setDelegate(self_.as<SpringBoardViewDelegate>(this));
    view()->addSubview(titleBar_);
    view()->addSubview(labelTitle_);
    view()->addSubview(drawer);
    view()->addSubview(springView_);
    reloadByType(0);
    imTableViewController_ = ScreenRegistry::shared().make("IMTableViewController");
    observe("kChangeSkin", &SpringBoardViewController::reloadSkin);
}

void SpringBoardViewController::reloadSkin()
{
    titleBar_->setImage(Image::named(UserDefaults::standard().stringForKey("skin_title")));
}

void SpringBoardViewController::viewWillAppear(bool)
{
    Application::sharedApplication().setStatusBarStyle(StatusBarStyle::LightContent);
    changeTitle(tabTitle());
    reloadByType(static_cast<int>(tabbarIndex_));
}

void SpringBoardViewController::reloadByType(int menu)
{
    const std::string userType = springBoardUserType();
    Log::line("usertype=" + userType);
    Log::line("type = " + std::to_string(menu));
    itemArray_ = itemsFor(menu, userType);
    if (springView_)
        springView_->reloadData();
}

void SpringBoardViewController::changeTitle(const std::string& title)
{
    if (labelTitle_)
        labelTitle_->setText(title);
}

void SpringBoardViewController::tabbarDidClicked(int tag)
{
    if (tag == 0) {
        actions_.showActivitiesInDrawer();
        return;
    }
    if (tag >= 1 && tag <= 4) {
        actions_.closeDrawer();
        const int menu = tag == 1 ? 0 : tag;
        changeTitle(menuList()[static_cast<size_t>(menu)]);
        reloadByType(menu);
        return;
    }
    if (tag == 5)
        actions_.showExitSheet();
}

void SpringBoardViewController::onReLogin()
{
    actions_.onReLogin();
}

long long SpringBoardViewController::numberOfRowsInSpringBoardView(SpringBoardView&)
{
    return static_cast<long long>(itemArray_.size());
}

Json SpringBoardViewController::detailListContentItem(SpringBoardView&, long long row)
{
    return row >= 0 && static_cast<size_t>(row) < itemArray_.size() ? itemArray_[static_cast<size_t>(row)] : Json();
}

void SpringBoardViewController::openFamilySchool(const std::string& title)
{
    auto screen = ScreenRegistry::shared().make("FamilySchoolViewController");
    screen->setTitle(title);
    actions_.present(screen);
}

void SpringBoardViewController::chooseMessages(const std::string& index, const Json& item)
{
    auto& d = UserDefaults::standard();
    const std::string userType = springBoardUserType();
    const std::string commandType = jsonText(item, "commandType");
    auto& registry = ScreenRegistry::shared();
    const auto box = [&](const char* smstype, const std::string& title, const char* sendType, const char* counter) {
        d.setString("smstype", smstype);
        d.setString("smstitle", title);
        d.setString("sendType", sendType);
        d.setString("commandType", commandType);
        d.setInteger(counter, 0);
        d.synchronize();
        openFamilySchool(title);
    };
    if (index == "0")
        box("3", "通知公告", "2", "notice_count");
    else if (index == "1")
        box("6", userType == "1" ? "已发作业" : "家庭作业", "10", "homework_count");
    else if (index == "2")
        box("5", "考试成绩", "4", "score_count");
    else if (index == "3")
        box("4", "学生评语", "3", "remark_count");
    else if (index == "4") {
        d.setString("smstype", "2");
        d.setString("smstitle", "收藏夹");
        d.setString("commandType", "fav_box");
        d.synchronize();
        openFamilySchool("收藏夹");
    } else if (index == "5") {
        d.setString("smstype", "3");
        d.setString("smstitle", "课程表");
        d.setString("commandType", "getschedule");
        d.synchronize();
        actions_.present(registry.make("TableViewController"));
    } else if (index == "6") {
        d.setInteger("homemsg_count", 0);
        d.synchronize();
        actions_.present(registry.make("VoicehomeworkViewController"));
    } else if (index == "7")
        actions_.present(registry.make("VoiceMeetingViewController"));
    else if (index == "8") {
        const std::string title = userType == "1" ? "家长回音" : "联系教师";
        d.setString("smstype", userType == "1" ? "7" : "2");
        d.setString("smstitle", title);
        d.setString("commandType", "receive_box");
        d.synchronize();
        openFamilySchool(title);
    } else if (index == "9") {
        d.setString("smstitle", "办公短信");
        d.setInteger("jobmsg_count", 0);
        d.synchronize();
        actions_.present(registry.make("MyEmailViewController"));
    } else if (index == "10") {
        if (userType == "1")
            actions_.present(registry.make("DianZanViewController"));
        else if (userType == "2" || userType == "3")
            actions_.present(registry.make("DianZanByParentViewController"));
    }
    reloadByType(0);
}

void SpringBoardViewController::springBoardDidSelectRowAtAttribute(SpringBoardView&, const Json& item)
{
    if (jsonText(item, "category") == "0")
        chooseMessages(jsonText(item, "index"), item);
    else
        actions_.select(item);
}

} // namespace hs
