// The props and skies that tell the stadiums apart.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <tuple>

#include "game/content/stadium_looks.h"
#include "game/content/stadiums.h"

using namespace game::content;

namespace {

// Cuts each channel down to whole hundredths and drops alpha, giving a tuple that a std::set can
// order. Colours that differ by less than a hundredth can therefore count as the same: 0.521 and
// 0.529 both become 52.
std::tuple<int, int, int> key(engine::Color c) { return {int(c.r * 100), int(c.g * 100), int(c.b * 100)}; }

}  // namespace

TEST(StadiumLooks, EveryStadiumHasItsOwnSkyAndEveryBowlItsOwnProps) {
    // These sets live outside the loop, so a failed insert means a clash with a stadium visited
    // earlier. A prop name also clashes when one stadium uses it twice.
    std::set<std::tuple<int, int, int>> skies, horizons;
    std::set<std::string> propNames;
    for (int n = 1; n <= kStadiumCount; ++n) {
        const StadiumStyle style = stadiumStyle(n);
        const StadiumLooks& l = stadiumLooks(style);
        SCOPED_TRACE(stadiumDisplayName(style));
        EXPECT_TRUE(skies.insert(key(l.sky.sky)).second) << "a sky shared with another stadium";
        EXPECT_TRUE(horizons.insert(key(l.sky.horizon)).second);
        // The cube floor is its own dressing.
        EXPECT_EQ(l.props.empty(), style == StadiumStyle::Cubes);
        const StadiumModel& m = stadium(style);
        for (const StadiumProp& p : l.props) {
            EXPECT_TRUE(propNames.insert(p.name).second) << p.name << " used twice";
            ASSERT_TRUE(p.mesh);
            EXPECT_FALSE(p.mesh->indices.empty()) << p.name;
            EXPECT_EQ(p.mesh->indices.size() % 3, 0u) << p.name;
            // Props stand round the bowl, never inside its playing surface.
            for (const engine::Vector3& v : p.mesh->positions) {
                // Distance from the centre measured in rim radii, so an oval bowl gets the same
                // test as a round one: 1 lies exactly on the rim. With radii of 4 and 3, the point
                // x = 4, z = 3 gives √2, about 1.41, and is outside.
                const float r = std::sqrt((v.x / m.rimRadiusX) * (v.x / m.rimRadiusX) + (v.z / m.rimRadiusZ) * (v.z / m.rimRadiusZ));
                if (p.name == "Water") continue;  // the sea reaches under the bowl, below its floor
                ASSERT_GT(r, 1.0f) << p.name << " reaches into the bowl";
            }
        }
    }
}

TEST(StadiumLooks, TheSeaLiesBelowTheRimAroundTheReefAndOnlyTheRotorTurns) {
    for (int n = 1; n <= kStadiumCount; ++n) {
        const StadiumStyle style = stadiumStyle(n);
        const StadiumLooks& l = stadiumLooks(style);
        EXPECT_EQ(l.hasWater, style == StadiumStyle::HexaComb) << n;
        // Compared with zero rather than tested for a positive speed, so a platform turning the
        // other way counts too.
        EXPECT_EQ(l.centreDegreesPerSecond != 0, style == StadiumStyle::Rotator) << n;
    }
    const StadiumLooks& sea = stadiumLooks(StadiumStyle::HexaComb);
    // The sea's height is negative: with a rim height of 2 it has to lie strictly between -2 and
    // 0.
    EXPECT_LT(sea.waterY, 0.0f);
    EXPECT_GT(sea.waterY, -stadium(StadiumStyle::HexaComb).rimHeight);
}
