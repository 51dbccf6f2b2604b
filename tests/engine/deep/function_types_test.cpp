/*
 * Holds the deep path to exact counts for the formulas that take a function, and for tiny limits.
 * A table of boundary points is crossed with two extents; each resulting view is rendered by
 * DeepPointColors, rendered again by brute force, and the two images are compared with
 * CompareCounts. Two further tests need no boundary point of their own: one compares single points
 * with the shallow Iterate, the other runs seven types at limits where the counts are known in
 * advance.
 */
#include "engine/complex_function.h"
#include "engine/deep/deep_point_colors.h"
#include "engine/fractal_params.h"
#include "engine/iterate.h"
#include "tests/engine/deep/brute_force.h"
#include "tests/engine/deep/deep_test_views.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

// The formula types that apply a complex function, with each of the thirteen functions, at 1e-20
// and 1e-40 (every function in at least one type; the search found no boundary with detail for
// "madelfn+exp" with cosh, log and ident, nor "manfn+zsqrd" with cosh, cotanh and log): iterated
// directly in multiple precision, against the brute-force reference (which writes the functions
// with other identities). Each place is a point of the boundary of the set of points that reach the
// limit, found by bisection; the views around it have more than one count.

namespace {

// Type indexes FractalTypeNames, and Function indexes both FunctionNames and FunctionTable, so
// reordering any of these tables changes what the places below mean. Re and Im are text because a
// double holds about 16 digits, far too few to find a point again in a view 1e-40 high.
struct FunctionPlace {
    int Type;
    int Function;
    const char* Re;
    const char* Im;
    int32_t Limit = 100;
};

// Type 2 appears with all thirteen functions; type 4 goes without 3, 9 and 12, and type 5 without
// 3, 7 and 9. A place belongs to its limit as well as to its formula: the boundary is that of the
// points reaching the limit, so changing a limit calls for a new search. One place, type 5 with
// function 11, uses 300 instead of 100.
const FunctionPlace Places[] = {
    {2, 0, "0.9953265784188516880308038651979675245828133019024",
     "0.0998657658635889733389490174886304885149002075195", 100},
    {2, 1, "0.99407806787371983171765799391571971424288456284",
     "0.0997404969674479668917399521888000890612602233887", 100},
    {2, 2, "1.317002727243048777656583004627730272973592934374",
     "0.1321410367735754709528350758773740381002426147461", 100},
    {2, 3, "0.81183508975436955084621750790883480694753987501",
     "0.0814552075179669488047551340059726499021053314209", 100},
    {2, 4, "0.953255300862494797813166399207583914806892061218",
     "0.0956445580257559331746377430042092813316049158554", 100},
    {2, 5, "2.05123441335002872522327222719001560681698381317",
     "0.2058099322338664549647546664346009492874145507812", 100},
    {2, 6, "1.153991870530867141602071698948646556033800638017",
     "0.1157853959189901877215013509024224846744357668048", 100},
    {2, 7, "-0.020665686331259175145890104344490023690028412983",
     "0.2981443685243611541059200357881595177461850459603", 100},
    {2, 8, "0.4750494313225046680562314564817549320736094195492",
     "0.04766392891612328264194786697771633043885231018066", 100},
    {2, 9, "0.610003860472823036557197746625162704034398749982",
     "0.06120453731139961772722557498127571307122707366943", 100},
    {2, 10, "1.407148385153904669200298874122034340695844805518",
     "0.1411857717999882648160504944907663799321038917054", 100},
    {2, 11, "1.990008330556051531700815013756755222367922682415",
     "0.1996668332936563095003634771273937076330184936523", 100},
    {2, 12, "1.001856208374512410343346301417505647161963452027",
     "0.1005209141440295284767743141243517340110840194626", 100},
    {4, 0, "-1.18863865893238590450755784596570436993226532742",
     "-0.04567491766546540908858284589405888841766402268306", 100},
    {4, 1, "-0.5597842518491189983041959011930910385906465680696",
     "-0.02151040555638453893871897548706328961998224258423", 100},
    {4, 2, "-1.539744310151058636026467191136420790196855622644",
     "-0.059166588654608887054564547725021839141845703125", 100},
    {4, 4, "-0.573572918721790180883470705192153331975623937203",
     "-0.02204025221701010789003428706218514676331495778491", 100},
    {4, 5, "-1.170235224440410072779041782813369825693065192055",
     "-0.04496774282400617076822103566083357344108615895582", 100},
    {4, 6, "-2.074227487339270913949511266397806420788320914706",
     "-0.0797047689739120157614848949378938414156436920166", 100},
    {4, 7, "-0.8260044797841567152179973440867769301070707266015",
     "0.949378188555316877318952293069466459764434618203", 100},
    {4, 8, "-2.214858931368255234760204979628510892524027786775",
     "-0.0851087069822624164849855787906562909483909606934", 100},
    {4, 10, "-1.631575578761563334916253926964320344987307694694",
     "0.1386539924189709727109232062502996996045112609863", 100},
    {4, 11, "-0.1170495471392939690336021385519416071474552154541",
     "1.688676715523384547772054632589708337775714417566", 100},
    {5, 0, "-0.02115957845684331661624511705912637157119126731688",
     "0.3052697624522998904528173822864730441175797167674", 100},
    {5, 1, "0.1327711069581110496407028867349101572942236328264",
     "0.1573768938071064142536493326940064660918215179582", 100},
    {5, 2, "-0.1393807999769911543097578032757155597209930419922",
     "2.01085025328691041095012845050528769985507719733", 100},
    {5, 4, "-0.0387281857183700839453166508974391035735607147217",
     "0.558732494532839169367844407046391561181896883299", 100},
    {5, 5, "0.03586832467907818481212853293929092018142082853376",
     "0.04251561693945226730751738068594440249934532804548", 100},
    {5, 6, "-0.7362621100207521829967008457219748318824208847745",
     "-0.02829178657675864710929758416568802203983068466187", 100},
    {5, 8, "-1.21683567832639434190991410608687304770145445833",
     "0.4183586962211600646099896039231680333614349365234", 100},
    {5, 10, "-0.487144781475296688414293691888454719481507517815",
     "0.4373536156069350574725306955166192492819225568776", 100},
    {5, 11, "-1.091565462102694791461491829263474992459785500423",
     "0.01141864771341638817853117691367122617508107454249", 300},
    {5, 12, "0.0643558942276072022399835218704048179102386396246",
     "0.0762826413348718869174580418286005601299251478033", 100},
};

// A place at one depth, the parameter of a single test. The place is copied, and its text pointers
// stay valid because they point to string literals.
struct FunctionView {
    FunctionPlace Place;
    const char* Extent;
};

// Gives a failing view readable names instead of the raw bytes GoogleTest would print for a struct
// without this operator.
std::ostream& operator<<(std::ostream& os, const FunctionView& v) {
    return os << FractalTypeNames[v.Place.Type] << " " << FunctionNames[v.Place.Function] << " at "
              << v.Extent;
}

// The 33 places at two extents each give 66 views.
std::vector<FunctionView> Views() {
    std::vector<FunctionView> views;
    for (const FunctionPlace& p : Places) {
        for (const char* extent : {"1e-20", "1e-40"}) {
            views.push_back({p, extent});
        }
    }
    return views;
}

class FunctionTypes : public testing::TestWithParam<FunctionView> {};

TEST_P(FunctionTypes, CountsAreTheExactOnes) {
    const FunctionView& v = GetParam();
    const FunctionPlace& p = v.Place;
    // Brute force runs on every pixel, so the image is kept to 108 of them; the mismatch bound
    // below depends on this number.
    constexpr int Width = 12;
    constexpr int Height = 9;
    // The place lies 0.31 and 0.27 of a pixel away from pixel (6, 4), so no pixel samples the
    // boundary point itself, where the smallest rounding could change the count. The lambda may
    // hold p by reference, as ViewAround calls it before returning.
    const DeepView view = ViewAround([&p](int bits) { return PlaceFromText(p.Re, p.Im, bits); },
                                     v.Extent, 0.31, 0.27, Width, Height);
    const DeepFormula formula{p.Type, p.Limit, p.Function};
    const DeepPointColors colors(view, formula, Width, Height, nullptr);
    // Without this check the counts could agree while another method had produced them.
    EXPECT_EQ(colors.Method(), DeepMethod::Direct);
    const std::vector<int32_t> got = DeepImage(colors, Width, Height);
    const std::vector<int32_t> exact = BruteForceImage(view, formula, Width, Height);
    const CountComparison c = CompareCounts(got, exact, Width, Height);
    // An image of one count would match even if all its pixels followed the same orbit, so such a
    // view would prove nothing.
    EXPECT_GE(c.Distinct, 2) << "the view has a single count";
    // One percent of 108 pixels allows a single mismatch: 1 * 100 is within 108, 2 * 100 is not.
    // That one still has to stay inside the spread of its neighbours.
    EXPECT_LE(c.Mismatches * 100, c.Pixels) << c.Report;
    EXPECT_EQ(c.BeyondSpread, 0) << c.Report;
}

INSTANTIATE_TEST_SUITE_P(DeepViews, FunctionTypes, testing::ValuesIn(Views()),
                         [](const testing::TestParamInfo<FunctionView>& info) {
                             // The + 1 moves the pointer past the leading "1", so "1e-20"
                             // contributes "e-20". GoogleTest accepts only letters, digits and
                             // underscores in a name, hence the replacement below: "madelfn+exp"
                             // becomes "madelfn_exp" and "e-20" becomes "e_20". Type, function and
                             // extent together keep the names unique, which GoogleTest also
                             // requires.
                             std::string name =
                                 std::string(FractalTypeNames[info.param.Place.Type]) + "_" +
                                 FunctionNames[info.param.Place.Function] + "_" +
                                 (info.param.Extent + 1);
                             for (char& ch : name) {
                                 if (ch == '+' || ch == '-') {
                                     ch = '_';
                                 }
                             }
                             return name;
                         });

// The shallow engine's own examples, through the deep path: the same counts as Iterate where
// doubles are exact.
TEST(FunctionTypesDirect, AgreeWithIterateOnTheEnginesExamples) {
    // X and Y are small integers or 0.5, which doubles and BigFloat both hold without rounding, so
    // the two engines start from the very same point.
    struct Example {
        int Type;
        int Function;
        double X;
        double Y;
    };
    for (const Example& e : {Example{2, 12, 1, 1}, Example{2, 12, 1, 0}, Example{2, 10, 4, 0},
                             Example{2, 10, -1, 0}, Example{2, 11, 0.5, 0}, Example{4, 12, 0, 0},
                             Example{5, 9, 0, 0}, Example{2, 11, 0, 0}}) {
        // In a view of one pixel, pixel (0, 0) lies at left and top, so the example's point itself
        // is sampled. The extent of 1e-30 does not move it.
        const DeepView view = MakeDeepView(BigFloat(e.X, 64), BigFloat(e.Y, 64),
                                           *BigFloat::FromText("1e-30").Value, 1);
        const DeepPointColors colors(view, {e.Type, 100, e.Function}, 1, 1, nullptr);
        // The shallow engine takes the function's table entry where the deep formula takes its
        // index; both have to come from the same e.Function for the counts to be comparable.
        const FormulaSettings shallow{static_cast<int16_t>(e.Type), 100, FunctionTable[e.Function]};
        EXPECT_EQ(colors.Count(0, 0), Iterate(shallow, e.X, e.Y))
            << FractalTypeNames[e.Type] << " " << FunctionNames[e.Function] << " at " << e.X
            << " + " << e.Y << "i";
    }
}

// A limit of 0 or less makes every count 1, a limit of 1 every count 1 or 2, on every path.
TEST(DeepLimits, SmallLimitsGiveIteratesCounts) {
    // One view serves all seven types. It need not show any detail of theirs, since limits this
    // small leave at most two different counts.
    const DeepView view = ViewAround(MandelTip, "1e-30", 0.31, 0.27, 8, 6);
    for (int type : {0, 1, 2, 3, 4, 5, 6}) {
        for (int32_t limit : {-5, 0, 1}) {
            const DeepPointColors colors(view, {type, limit, 0}, 8, 6, nullptr);
            const std::vector<int32_t> got = DeepImage(colors, 8, 6);
            const std::vector<int32_t> exact = BruteForceImage(view, {type, limit, 0}, 8, 6);
            // The images have to be equal pixel by pixel, with no allowance for mismatches as in
            // the views above.
            EXPECT_EQ(got, exact) << FractalTypeNames[type] << " limit " << limit;
            for (int32_t n : got) {
                EXPECT_GE(n, 1);
                // Limits of -5 and 0 both give an upper bound of 1, which with the lower bound
                // forces every count to 1; a limit of 1 allows 2.
                EXPECT_LE(n, std::max(limit, 0) + 1);
            }
        }
    }
}

} // namespace
