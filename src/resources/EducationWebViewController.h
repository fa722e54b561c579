#pragma once
// A web page of the learning resources, opened at an address. Until its
// subsystem lands it shows the address it was given.
#include "platform/ui/ViewController.h"

#include <string>

namespace hs {

class EducationWebViewController : public platform::ViewController {
public:
    explicit EducationWebViewController(std::string urlString);
    void viewDidLoad() override;

    const std::string& urlString() const { return urlString_; }

private:
    std::string urlString_;
};

} // namespace hs
