/*
 * Checks how a registry turns a screen's name into a screen. A factory stored under a name
 * receives the parameters given to make, and a later factory under the same name takes its place.
 * A name without a factory still yields a screen, a placeholder titled with that name, and leaves
 * a line in the log.
 */
#include "screenkit/PlaceholderScreen.h"
#include "screenkit/ScreenRegistry.h"

#include "platform/foundation/Log.h"

#include <gtest/gtest.h>

using namespace hs;

namespace {

// Keeps the note it was built with, so a test can tell which factory ran and what arguments
// reached it.
class NoteScreen : public platform::ViewController {
public:
    explicit NoteScreen(std::string note) : note(std::move(note)) { }
    std::string note;
};

struct NoteArgs {
    std::string note;
};

class ScreenRegistryTest : public ::testing::Test {
protected:
    // The capture points at a string local to a test body. Clearing it here, even after a failed
    // ASSERT, keeps later logging from writing there.
    ~ScreenRegistryTest() override { platform::Log::setCapture(nullptr); }

    ScreenRegistry registry;
};

TEST_F(ScreenRegistryTest, ARegisteredNameOpensItsScreenWithItsArguments)
{
    registry.add("NoteScreen", [](const ScreenParams& params) {
        // Null when the parameters hold another type, so a factory must check before reading; here
        // 42 ends up as "none".
        const auto* args = params.get<NoteArgs>();
        return std::make_shared<NoteScreen>(args ? args->note : "none");
    });

    auto withArgs = std::dynamic_pointer_cast<NoteScreen>(registry.make("NoteScreen", ScreenParams::of(NoteArgs{"hello"})));
    ASSERT_TRUE(withArgs);
    EXPECT_EQ(withArgs->note, "hello");
    // Arguments of another type read as none.
    auto otherArgs = std::dynamic_pointer_cast<NoteScreen>(registry.make("NoteScreen", ScreenParams::of(42)));
    ASSERT_TRUE(otherArgs);
    EXPECT_EQ(otherArgs->note, "none");
    EXPECT_TRUE(registry.has("NoteScreen"));
}

TEST_F(ScreenRegistryTest, AnUnknownNameGivesALabelledPlaceholderAndIsLogged)
{
    std::string log;
    platform::Log::setCapture(&log);

    auto screen = registry.make("NotBuiltYetVC");

    auto placeholder = std::dynamic_pointer_cast<PlaceholderScreen>(screen);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->title(), "NotBuiltYetVC");
    EXPECT_NE(log.find("NotBuiltYetVC"), std::string::npos) << log;
    // Making the placeholder does not register the name.
    EXPECT_FALSE(registry.has("NotBuiltYetVC"));
}

TEST_F(ScreenRegistryTest, RegisteringTwiceReplaces)
{
    registry.add("NoteScreen", [](const ScreenParams&) { return std::make_shared<NoteScreen>("first"); });
    registry.add("NoteScreen", [](const ScreenParams&) { return std::make_shared<NoteScreen>("second"); });

    auto screen = std::dynamic_pointer_cast<NoteScreen>(registry.make("NoteScreen"));
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->note, "second");

    registry.clear();
    EXPECT_FALSE(registry.has("NoteScreen"));
}

} // namespace
