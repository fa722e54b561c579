#pragma once
// The arguments an opener passes to a screen it opens by class name: nothing,
// or one typed record. The records of screens opened across subsystems are
// declared here, beside the registry, so that opener and screen share them
// without including each other.
#include <any>
#include <functional>
#include <string>
#include <utility>

namespace hs {

class ScreenParams {
public:
    ScreenParams() = default;

    template<class Record>
    static ScreenParams of(Record record)
    {
        ScreenParams params;
        params.value_ = std::move(record);
        return params;
    }

    // The record, or nullptr when none of that type was passed.
    template<class Record>
    const Record* get() const
    {
        return std::any_cast<Record>(&value_);
    }

    bool empty() const { return !value_.has_value(); }

private:
    std::any value_;
};

// "MyBindingViewController": 0 embeds the binding screen in the micro-campus
// tab while no service account is bound; 1 is the pushed screen.
struct BindingScreenArgs {
    int flag = 1;
};

} // namespace hs

namespace hs {

// "ZXMainViewController": presented (it closes itself by dismissing) or pushed.
struct NewsHomeArgs {
    bool isPresent = false;
};

// "EducationWebViewController": the address of the page.
struct WebPageArgs {
    std::string urlString;
};

} // namespace hs

namespace hs {

// A root screen of the main tab bar: its tab position (0 ... 4).
struct TabRootArgs {
    long long index = 0;
};

} // namespace hs

namespace hs {

// "LoginPageViewController": the sign-in screen filled with a login name and password.
struct SignInScreenArgs {
    std::string userName;
    std::string password;
};

// "personalViewController": true when account management opens the profile of a
// bound service account (its avatar then lives on the community platform).
struct ProfileScreenArgs {
    bool isQlnJump = false;
};

// "BindingViewController": the partner application whose access the user grants
// (504 "成长帮手", 543 "全课通").
struct PartnerBindingArgs {
    long long appId = 0;
};

// "QuanXiaoTongViewController", "GrowthHelperViewController": the user's open id
// and access token at the partner.
struct PartnerPageArgs {
    std::string openId;
    std::string token;
};

// "NewNetDiskListViewController": 0 the personal disk, 1 the class disk.
struct NetDiskArgs {
    long long diskType = 0;
};

// "UploadFileViewController": the class disk's id ("" for the personal disk) and
// what runs after a successful upload.
struct NetDiskUploadArgs {
    std::string classId;
    std::function<void()> uploaded;
};

} // namespace hs

namespace hs {

// "PasswordSetViewController": true when the profile of a bound service account
// (opened from account management) opens it for that account.
struct PasswordScreenArgs {
    bool isQlnJump = false;
};

// "NickNameViewController": the nickname the profile shows (an unchanged one is
// refused), the profile's ids, and whether it acts on a bound service account.
struct NicknameScreenArgs {
    std::string name;
    std::string userId;
    std::string qlnUserId;
    bool isQlnJump = false;
};

} // namespace hs
