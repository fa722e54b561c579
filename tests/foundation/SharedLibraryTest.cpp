#include "platform/foundation/SharedLibrary.h"

#include <gtest/gtest.h>

using platform::SharedLibrary;

TEST(SharedLibrary, BindsFunctionsOfALoadedLibrary)
{
    SharedLibrary library("libm.so.6");
    ASSERT_TRUE(library.isLoaded()) << library.error();
    double (*squareRoot)(double) = nullptr;
    ASSERT_TRUE(library.bind(squareRoot, "sqrt"));
    EXPECT_EQ(squareRoot(9.0), 3.0);
    EXPECT_EQ(library.error(), "");
}

TEST(SharedLibrary, NamesWhatIsMissing)
{
    SharedLibrary absent("libhs-no-such-library.so.7");
    EXPECT_FALSE(absent.isLoaded());
    EXPECT_NE(absent.error().find("libhs-no-such-library.so.7 cannot be loaded"), std::string::npos)
        << absent.error();
    void (*function)() = reinterpret_cast<void (*)()>(1);
    EXPECT_FALSE(absent.bind(function, "sqrt"));
    EXPECT_EQ(function, nullptr);

    // The first missing function is the one named; later ones keep it.
    SharedLibrary library("libm.so.6");
    EXPECT_FALSE(library.bind(function, "hs_no_such_function"));
    EXPECT_EQ(function, nullptr);
    EXPECT_FALSE(library.bind(function, "hs_another_missing_one"));
    EXPECT_EQ(library.error(), "libm.so.6 has no function hs_no_such_function");
}

namespace {

struct MathTable {
    double (*squareRoot)(double) = nullptr;
};

const MathTable* loadMath(const char* soname, std::string& error)
{
    return SharedLibrary::loadOnce<MathTable>(
        soname,
        [](SharedLibrary& library, MathTable& table) { return library.bind(table.squareRoot, "sqrt"); },
        error);
}

} // namespace

// A table is bound once and kept for the process (the leak check at exit sees
// the library still held); a missing library gives no table and says why.
TEST(SharedLibrary, TablesAreBoundOnceAndKept)
{
    std::string error;
    const MathTable* math = loadMath("libm.so.6", error);
    ASSERT_NE(math, nullptr) << error;
    EXPECT_EQ(math->squareRoot(16.0), 4.0);
    EXPECT_EQ(loadMath("libm.so.6", error), math);

    const MathTable* none = SharedLibrary::loadOnce<MathTable>(
        "libhs-no-such-library.so.7",
        [](SharedLibrary& library, MathTable& table) { return library.bind(table.squareRoot, "sqrt"); },
        error);
    EXPECT_EQ(none, nullptr);
    EXPECT_NE(error.find("libhs-no-such-library.so.7 cannot be loaded"), std::string::npos) << error;
}
