#pragma once
// Hands a contact's number to the phone: "tel://<number>" to the dialler,
// "sms://<number>" to messaging, through the application's URL opener. The
// number goes in as the service gave it, but only when it holds nothing beyond
// digits, "+" and "-": any other character could turn the address into another
// one. When the phone cannot open the address an alert says so.
#include <string>

namespace hs {

class ContactDialer {
public:
    static constexpr const char* kCallTitle = "拨打电话功能";
    static constexpr const char* kCallUnsupported = "此设备不支持";
    static constexpr const char* kSmsTitle = "发送短信功能";
    static constexpr const char* kSmsUnsupported = "此不支持";
    static constexpr const char* kBadNumber = "号码格式不正确";
    static constexpr const char* kAlertButton = "确定";

    // True when the address was opened.
    static bool call(const std::string& tel);
    static bool sms(const std::string& tel);
    // Digits, "+" and "-" only, and at least one of them.
    static bool isDialable(const std::string& tel);

private:
    static bool open(const std::string& scheme, const std::string& tel, const char* title, const char* unsupported);
};

} // namespace hs
