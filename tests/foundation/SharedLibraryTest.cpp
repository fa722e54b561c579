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
