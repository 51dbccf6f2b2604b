#include "engine/deep/deep_point_colors.h"
#include "engine/deep/memory_budget.h"
#include "tests/engine/deep/deep_test_views.h"

#include <gtest/gtest.h>
#include <new>

// A reference orbit that would take more than the memory budget is given up as memory that
// cannot be had, before it is made: inside a minibrot the reference never escapes, so the limit
// alone says how long it is.

namespace {

PlanePlace Period135(int bits) {
    return PlaceFromText(Period135Re, Period135Im, bits);
}

class DeepMemoryTest : public testing::Test {
protected:
    void TearDown() override { DeepSeams::SetMemoryBudget(0); }
};

TEST_F(DeepMemoryTest, AReferenceLongerThanTheBudgetAllowsIsRefused) {
    struct Case {
        const char* Extent;
        int32_t Limit;
        bool Fits;
    };
    // 4 MB holds 12500 updates in doubles, 7812 with wide exponents (below about 1e-289).
    for (const auto& [extent, limit, fits] :
         {Case{"1e-100", 10000, true}, Case{"1e-100", 1000000, false},
          Case{"1e-1000", 10000, false}, Case{"1e-1000", 4000, true}}) {
        SCOPED_TRACE(std::string(extent) + ", limit " + std::to_string(limit));
        const DeepView view = ViewAround(Period135, extent, 0, 0, 16, 12);
        DeepSeams::SetMemoryBudget(4000000);
        if (fits) {
            const DeepPointColors colors(view, {0, limit, 0}, 16, 12, nullptr);
            EXPECT_EQ(colors.Count(8, 6), limit + 1) << "the centre is in the minibrot";
        } else {
            EXPECT_THROW(DeepPointColors(view, {0, limit, 0}, 16, 12, nullptr), std::bad_alloc);
        }
    }
}

} // namespace
