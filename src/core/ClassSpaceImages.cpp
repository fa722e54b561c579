/*
 * Builds the addresses of header pictures from a base that can be replaced at run time, with the
 * deployment's image host as the default. A mutex guards the stored base.
 */
#include "core/ClassSpaceImages.h"

#include "platform/foundation/Deployment.h"

#include <mutex>

namespace hs {

namespace {

std::mutex& classSpaceImagesMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::string& classSpaceImagesBase()
{
    // Never destroyed: destructors and other threads may reach it during exit.
    static std::string& base = *new std::string;
    return base;
}

} // namespace

void ClassSpaceImages::setBaseAddress(std::string base)
{
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    std::lock_guard lock(classSpaceImagesMutex());
    classSpaceImagesBase() = std::move(base);
}

std::string ClassSpaceImages::baseAddress()
{
    {
        // The text is copied out under the lock, which is released before the deployment value is
        // read.
        std::lock_guard lock(classSpaceImagesMutex());
        if (!classSpaceImagesBase().empty())
            return classSpaceImagesBase();
    }
    return "http://" + platform::Deployment::value("CLASS_SPACE_IMAGE_HOST") + ":8100";
}

std::string ClassSpaceImages::headerOf(const std::string& name)
{
    // The name goes in as it is, without escaping: "42" ends the address with "/mid/42_mid.jpg".
    return baseAddress() + "/classSpace/upload/header/mid/" + name + "_mid.jpg";
}

} // namespace hs
