#pragma once
// The page of one resource type ("studyres_type" "1" 名校题库 ... "4" 自主学习,
// with its header picture; another value is its own title): one button per
// subject, each storing its subject under "studyres_main_type" and opening the
// resource list, and "设置" for the grade and textbook version. The resource
// search screen is not opened from here: the list has its own search.
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <string>
#include <vector>

namespace platform {
class Control;
class ImageView;
} // namespace platform

namespace hs {

class ResoureMainViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTypeKey = "studyres_type";
    static constexpr const char* kSubjectKey = "studyres_main_type";
    static constexpr const char* kSettingsTitle = "设置";

    ResoureMainViewController();
    ~ResoureMainViewController() override;

    void viewDidLoad() override;
    // The subjects offered.
    void createData();
    void btnClicked(platform::Control& button);
    void setVerionAndGrade();

    // The title and header picture of a type ("" picture for an unknown one).
    static std::pair<std::string, std::string> typeTitleAndPicture(const std::string& type);
    const std::vector<std::string>& subjects() const { return m_arData_; }

private:
    std::vector<std::string> m_arData_;
    std::shared_ptr<platform::ImageView> top_bg_;
};

} // namespace hs
