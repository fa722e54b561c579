#pragma once
// "修改昵称" of an earlier design, which nothing opens: one field holding
// `name`; its button only puts the keyboard away, nothing is sent or stored.
#include "screenkit/HuoDongBaseVC.h"

#include <memory>
#include <string>

namespace platform {
class TextField;
}

namespace hs {

class UserNameViewController : public HuoDongBaseVC {
public:
    static constexpr const char* kTitle = "修改昵称";

    UserNameViewController();

    void setName(const std::string& name) { name_ = name; }
    const std::string& name() const { return name_; }
    void viewDidLoad() override;
    void post();

    const std::shared_ptr<platform::TextField>& userNameTextField() const { return field_; }

private:
    std::string name_;
    std::shared_ptr<platform::TextField> field_;
};

} // namespace hs
