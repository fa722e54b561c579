#include "resources/EducationWebViewController.h"

#include "screenkit/PlaceholderContent.h"

namespace hs {

EducationWebViewController::EducationWebViewController(std::string urlString)
    : urlString_(std::move(urlString))
{
}

void EducationWebViewController::viewDidLoad()
{
    ViewController::viewDidLoad();
    PlaceholderContent::addTo(*view(), urlString_);
}

} // namespace hs
