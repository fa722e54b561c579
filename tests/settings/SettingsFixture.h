#pragma once
// The screens of the me tab against the fake service terminal and user centre:
// a signed-in parent with a service account bound to an internet account.
#include "support/ScreenTest.h"

#include "platform/foundation/Json.h"

class SettingsFixture : public ScreenTest {
protected:
    static constexpr const char* kLoginName = "parent01";
    static constexpr const char* kPhone = "13900000011";

    void SetUp() override;
    void TearDown() override;

    // Taps the table row that shows `title`, as a person would.
    static bool tapRow(UiDriver& ui, const std::string& title);
    // The user-centre record "qryUserInfo" answers with.
    static platform::Json userRecord(const std::string& nickName = "小明");
};
