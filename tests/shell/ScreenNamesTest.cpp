// Screens opened by class name: every name the program asks the screen
// registry for is registered, so no page opens a placeholder in its place.
#include "screenkit/ScreenRegistry.h"
#include "shell/FeatureScreens.h"
#include "shell/QLNViewController.h"

#include "support/SourceFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <regex>

using namespace hs;

namespace {

namespace fs = std::filesystem;

// The names of `sources` (file -> text) opened by a literal name and not registered, with a file naming each.
std::map<std::string, std::string> unregisteredNames(
    const ScreenRegistry& registry, const std::map<std::string, std::string>& sources)
{
    static const std::regex opened(R"re(make\(\s*"([A-Za-z0-9_]+)")re");
    std::map<std::string, std::string> missing;
    for (const auto& [file, text] : sources) {
        for (std::sregex_iterator it(text.begin(), text.end(), opened), end; it != end; ++it) {
            const std::string name = (*it)[1].str();
            if (!registry.has(name))
                missing.emplace(name, file);
        }
    }
    return missing;
}

} // namespace

TEST(ScreenNamesTest, TheCheckReportsANameNobodyRegistered)
{
    ScreenRegistry registry;
    FeatureScreens::registerAll(registry);
    const auto missing = unregisteredNames(registry,
        {{"made/Page.cpp",
            R"(registry.make("NoSuchViewController"); registry.make("ChatViewController");)"}});
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_EQ(missing.at("NoSuchViewController"), "made/Page.cpp");
}

TEST(ScreenNamesTest, EveryScreenTheProgramOpensByNameIsRegistered)
{
    ScreenRegistry registry;
    FeatureScreens::registerAll(registry);
    const auto sources = testsupport::sourceFiles({"src"});
    ASSERT_GT(sources.size(), 100u);
    for (const auto& [name, file] : unregisteredNames(registry, sources))
        ADD_FAILURE() << file << " opens \"" << name << "\", which no feature registers";
    // The shell's plain screen is registered too, and is the platform's screen as it is.
    auto plain = std::dynamic_pointer_cast<QLNViewController>(registry.make("QLNViewController"));
    ASSERT_TRUE(plain);
    EXPECT_TRUE(plain->view()->subviews().empty());
}
