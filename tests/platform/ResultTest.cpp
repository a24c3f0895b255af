/*
 * Checks a result type that carries either a value or an error with a code and a text. Three
 * helpers pick the side from their argument, and the tests read both sides for plain, void and
 * move-only values.
 */
#include "platform/Result.h"

#include <gtest/gtest.h>
#include <memory>

using namespace kavro::platform;

namespace {

Result<int> half(int v)
{
    if (v % 2 != 0)
        return Error{1003, "odd"};
    return v / 2;
}

Result<std::string> name(bool ok)
{
    if (!ok)
        return Error{1010, "no name"};
    return "Kavro";
}

Result<void> check(bool ok)
{
    if (!ok)
        return Error{5, "failed"};
    return success();
}

}  // namespace

TEST(Result, HoldsAValueOrAnError)
{
    auto good = half(8);
    ASSERT_TRUE(good.ok());
    EXPECT_TRUE(static_cast<bool>(good));
    EXPECT_EQ(good.value(), 4);
    EXPECT_EQ(*good, 4);
    // A good result still answers error(), with code 0, so callers may read the code without
    // asking ok() first.
    EXPECT_EQ(good.error().code, 0);
    EXPECT_EQ(good.valueOr(-1), 4);

    auto bad = half(7);
    ASSERT_FALSE(bad.ok());
    EXPECT_FALSE(static_cast<bool>(bad));
    EXPECT_EQ(bad.error().code, 1003);
    EXPECT_EQ(bad.error().text, "odd");
    EXPECT_EQ(bad.valueOr(-1), -1);

    EXPECT_EQ(name(true).value(), "Kavro");
    EXPECT_EQ(name(true)->size(), 5u);
    EXPECT_EQ(name(false).error().text, "no name");
}

TEST(Result, VoidAndMoveOnlyValues)
{
    EXPECT_TRUE(check(true).ok());
    auto r = check(false);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error().code, 5);

    Result<std::unique_ptr<int>> owned = std::make_unique<int>(7);
    ASSERT_TRUE(owned.ok());
    // std::move selects the access that gives the pointer away; a unique_ptr cannot be copied out.
    std::unique_ptr<int> taken = std::move(owned).value();
    EXPECT_EQ(*taken, 7);
}
