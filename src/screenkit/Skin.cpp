#include "screenkit/Skin.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/AttributedString.h"
#include "platform/ui/Image.h"
#include "platform/ui/NavigationBar.h"

namespace hs {

using namespace platform;

namespace {

// Makes the images of skin `number` the current ones.
void storeImages(UserDefaults& defaults, const std::string& number)
{
    Skin::Images images = Skin::imagesFor(number);
    defaults.setString(Skin::kTitleKey, images.title);
    defaults.setString(Skin::kBgKey, images.bg);
    defaults.setString(Skin::kTabTitleKey, images.tabTitle);
    defaults.setString(Skin::kTabButtonNormalKey, images.tabButtonNormal);
    defaults.setString(Skin::kTabButtonPressedKey, images.tabButtonPressed);
}

} // namespace

Skin::Images Skin::imagesFor(const std::string& number)
{
    return {"iOS7NavBk" + number, "tab_bg" + number, "tab_title" + number, "tab_btbg_n" + number,
        "tab_btbg_p" + number};
}

void Skin::loadForUser(const std::string& loginName)
{
    auto& defaults = UserDefaults::standard();
    defaults.setString(kSkinNameKey, loginName);
    Json stored = defaults.objectForKey(loginName);
    std::string number = describe(stored.is_null() ? nullptr : &stored);
    if (number == "(null)") {
        defaults.setString(kTypeKey, "1");
        storeImages(defaults, "1");
    } else {
        storeImages(defaults, number);
    }
    defaults.synchronize();
}

void Skin::saveForCurrentUser(const std::string& number)
{
    auto& defaults = UserDefaults::standard();
    // With nobody ever signed in there is no user to keep the number for; the
    // skin still becomes current.
    std::string user = defaults.stringForKey(kSkinNameKey);
    if (!user.empty()) {
        defaults.setString(user, number);
        defaults.setString(kTypeKey, defaults.stringForKey(user));
    } else {
        defaults.setString(kTypeKey, number);
    }
    storeImages(defaults, number);
    defaults.synchronize();
    NotificationCenter::defaultCenter().post(kChangeSkinNotification);
}

std::string Skin::currentTitleImage()
{
    return UserDefaults::standard().stringForKey(kTitleKey);
}

void Skin::applyToBar(NavigationBar& bar, const std::string& fontName, double fontSize)
{
    applyBackgroundToBar(bar);
    TextAttributes title;
    title.color = Color::white();
    title.font = fontName.empty() ? Font::boldSystemFont(fontSize) : Font::named(fontName, fontSize);
    title.shadowColor = Color::black();
    title.shadowOffset = Size{0, 1};
    bar.setTitleTextAttributes(title);
    // Its buttons in the title's white: a text or system button in the
    // platform's blue vanished into the skin's blue.
    bar.setTintColor(Color::white());
}

void Skin::applyBackgroundToBar(NavigationBar& bar)
{
    bar.setBackgroundImage(Image::named(currentTitleImage()));
}

} // namespace hs
