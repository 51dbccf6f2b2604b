// The Accuracy menu and what travels between a child and DefaultParams on activation.

#include "resources/resource.h"
#include "tests/ui/ui_test_fixture.h"

#include <ostream>
#include <string>
#include <vector>

namespace {

using ChildAccuracyTest = UiTest;

// Comparing the whole list, not just looking for the item, also fails the test when a second item
// is checked.
TEST_F(ChildAccuracyTest, AtStartOnlyLevelOneIsChecked) {
    EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{CM_ACCURACY1});
}

// One row of the command table. Name becomes the test's suffix, so it has to be unique and made of
// letters and digits.
struct AccuracyCase {
    const char* Name;
    UINT Command;
    int16_t Accuracy; // after the command
    int16_t CalcAllPoints;
};

// googletest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const AccuracyCase& c, std::ostream* os) {
    *os << c.Name;
}

class AccuracyCommandTest : public UiTest, public ::testing::WithParamInterface<AccuracyCase> {};

// Each command sets the child and DefaultParams alike and leaves its own item alone checked.
// The child starts at level 4 with every point off, so "unchanged" shows.
TEST_P(AccuracyCommandTest, SetsChildAndDefaultsAndChecksItsItem) {
    const AccuracyCase& c = GetParam();
    TMyMDIChild* child = Children().at(0);
    Command(CM_ACCURACY4);
    // In the Level4 case this repeats the command just given, so choosing an item that is already
    // checked must leave it checked, not toggle it off.
    Command(c.Command);
    EXPECT_EQ(child->Accuracy, c.Accuracy);
    EXPECT_EQ(child->CalcAllPoints, c.CalcAllPoints);
    EXPECT_EQ(DefaultParams.Accuracy, c.Accuracy);
    EXPECT_EQ(DefaultParams.CalcAllPoints, c.CalcAllPoints);
    EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{c.Command});
    EXPECT_EQ(child->ImageBitmap, nullptr) << "nothing is computed until Calculate";
}

// The last row expects level 4 because its command sets only the flag; the 4 is what the test body
// chose beforehand.
INSTANTIATE_TEST_SUITE_P(Levels, AccuracyCommandTest,
                         ::testing::Values(AccuracyCase{"Level1", CM_ACCURACY1, 1, 0},
                                           AccuracyCase{"Level2", CM_ACCURACY2, 2, 0},
                                           AccuracyCase{"Level3", CM_ACCURACY3, 3, 0},
                                           AccuracyCase{"Level4", CM_ACCURACY4, 4, 0},
                                           AccuracyCase{"Level5", CM_ACCURACY5, 5, 0},
                                           AccuracyCase{"CalcAllPoints", CM_CALCALLPOINTS, 4, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Flag and level are stored apart: setting the flag keeps level 1 underneath, and choosing a level
// resets the flag in the child and in DefaultParams.
TEST_F(ChildAccuracyTest, ALevelAfterCalcAllPointsClearsIt) {
    TMyMDIChild* child = Children().at(0);
    Command(CM_CALCALLPOINTS);
    EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{CM_CALCALLPOINTS});
    EXPECT_EQ(child->Accuracy, 1);
    Command(CM_ACCURACY3);
    EXPECT_EQ(child->CalcAllPoints, 0);
    EXPECT_EQ(DefaultParams.CalcAllPoints, 0);
    EXPECT_EQ(child->Accuracy, 3);
    EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{CM_ACCURACY3});
}

// Accuracy travels only through the commands: activation marks the child's own level, while
// DefaultParams keeps the last command's.
TEST_F(ChildAccuracyTest, ActivationMarksTheChildsLevelAndNewChildrenTakeTheLastCommands) {
    TMyMDIChild* first = Children().at(0);
    TMyMDIChild* second = CreateChild();
    ASSERT_NE(second, nullptr);
    // The command has to reach the first child; the second then shows that a child in the
    // background keeps its own level.
    Activate(first);
    Command(CM_ACCURACY3);
    EXPECT_EQ(first->Accuracy, 3);
    EXPECT_EQ(second->Accuracy, 1);

    Activate(second);
    EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{CM_ACCURACY1});
    EXPECT_EQ(DefaultParams.Accuracy, 3);

    // The active child is at level 1 here, so a 3 in the new one can only come from DefaultParams.
    TMyMDIChild* third = CreateChild();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Accuracy, 3);
    EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{CM_ACCURACY3});

    Activate(first);
    EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{CM_ACCURACY3});
}

// The flag wins over the level when the menu is marked: the first child holds both 5 and the flag,
// yet only the flag's item is checked. The second child inherits both and then drops the flag
// through its own level command, which must not touch the first.
TEST_F(ChildAccuracyTest, ActivatingAChildThatSamplesEveryPointMarksOnlyThatItem) {
    TMyMDIChild* first = Children().at(0);
    Command(CM_ACCURACY5);
    Command(CM_CALCALLPOINTS);
    TMyMDIChild* second = CreateChild();
    ASSERT_NE(second, nullptr);
    Command(CM_ACCURACY2);
    Activate(first);
    EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{CM_CALCALLPOINTS});
    EXPECT_EQ(first->Accuracy, 5);
    Activate(second);
    EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{CM_ACCURACY2});
}

// "&Calc All Points" sets the flag alone: DefaultParams keeps the last level chosen anywhere.
TEST_F(ChildAccuracyTest, CalcAllPointsLeavesTheDefaultLevelAlone) {
    TMyMDIChild* first = Children().at(0);
    TMyMDIChild* second = CreateChild();
    ASSERT_NE(second, nullptr);
    Activate(first);
    Command(CM_ACCURACY3);
    Activate(second);
    Command(CM_CALCALLPOINTS);
    EXPECT_EQ(second->Accuracy, 1);
    EXPECT_EQ(DefaultParams.Accuracy, 3);
    EXPECT_EQ(DefaultParams.CalcAllPoints, 1);

    // The new child gets a pair that neither of the others holds: level 3 from the first child's
    // command and the flag from the second's, where the first has 3 without the flag and the
    // second 1 with it.
    TMyMDIChild* third = CreateChild();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->Accuracy, 3);
    EXPECT_EQ(third->CalcAllPoints, 1);
    EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{CM_CALCALLPOINTS});
}

// A level outside 1 to 5 is never shown: marking the menu brings it back to 1 in both places.
TEST_F(ChildAccuracyTest, MarkingTheMenuRepairsALevelOutOfRange) {
    // 0 and 6 lie just outside the two ends of the range, and -3 covers a negative level.
    for (int16_t level : {int16_t{0}, int16_t{6}, int16_t{-3}}) {
        SCOPED_TRACE(level);
        TMyMDIChild* child = Children().at(0);
        // Written straight into the fields, since the menu commands give only 1 to 5. Both are
        // spoiled again on each pass because the pass before left them at 1.
        child->Accuracy = level;
        DefaultParams.Accuracy = level;
        child->SetAccuracyMenu();
        EXPECT_EQ(child->Accuracy, 1);
        EXPECT_EQ(DefaultParams.Accuracy, 1);
        EXPECT_EQ(CheckedAccuracyItems(), std::vector<UINT>{CM_ACCURACY1});
    }
}

TEST_F(ChildAccuracyTest, ActivationCopiesTheViewAndFormulaButNotTheAccuracy) {
    TMyMDIChild* first = Children().at(0);
    TMyMDIChild* second = CreateChild();
    ASSERT_NE(second, nullptr);
    // Puts the second child in the background, so that activating it later is a real switch that
    // triggers the copy.
    Activate(first);
    second->MaxIterations = 731;
    second->LeftX = -0.7436;
    second->TopY = 0.1318;
    second->YExtent = 0.003;
    second->FunctionIndex = 11;
    second->FractalType = 6;
    second->Accuracy = 2;
    second->CalcAllPoints = 1;
    second->Magnification = 42;
    // Chosen to differ from the second child's 2 and 1, so a copy of either accuracy field on
    // activation would show.
    DefaultParams.Accuracy = 4;
    DefaultParams.CalcAllPoints = 0;

    Activate(second);
    // The values are copied without arithmetic, so exact comparison suits the floating-point ones
    // too.
    EXPECT_EQ(DefaultParams.MaxIterations, 731);
    EXPECT_EQ(DefaultParams.LeftX, -0.7436);
    EXPECT_EQ(DefaultParams.TopY, 0.1318);
    EXPECT_EQ(DefaultParams.YExtent, 0.003);
    EXPECT_EQ(DefaultParams.FunctionIndex, 11);
    EXPECT_EQ(DefaultParams.FractalType, 6);
    EXPECT_EQ(DefaultParams.Accuracy, 4);
    EXPECT_EQ(DefaultParams.CalcAllPoints, 0);
    EXPECT_EQ(second->Magnification, 42) << "the magnification is the child's alone";

    // The first child was never edited, so its starting values must replace the second's 731,
    // -0.7436 and the rest: the copy follows whichever child becomes active.
    Activate(first);
    EXPECT_EQ(DefaultParams.MaxIterations, 100);
    EXPECT_EQ(DefaultParams.LeftX, -2.1);
    EXPECT_EQ(DefaultParams.YExtent, 2.5);
    EXPECT_EQ(DefaultParams.FractalType, 0);
}

} // namespace
