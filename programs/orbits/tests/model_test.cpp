// The planet table, the body tree and the position-Verlet step.
#include "orbits/model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "pc/heap.h"
#include "pc/testing.h"

namespace orbits {
namespace {

// Each test starts from a booted machine with the tree built. free_before is read between those
// two steps, so it counts the heap without any body records.
class ModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pc::testing::boot();
        free_before = pc::heap::total_free();
        build_bodies();
    }
    void TearDown() override {
        // A test may have freed the tree itself; free_bodies reads through sun, so a second call
        // would dereference null.
        if (sun != nullptr) free_bodies();
    }
    // Slots count from 1, as in the model: planet(3) is index 2, Earth.
    static Body& planet(int slot) { return *sun->satellites[slot - 1]; }
    uint32_t free_before = 0;
};

TEST_F(ModelTest, BuildBodiesMakesTheTreeFromTheTable) {
    EXPECT_EQ(name_of(*sun), "Sun");
    EXPECT_EQ(sun->prev_x, 0);
    EXPECT_EQ(sun->prev_y, 0);
    EXPECT_DOUBLE_EQ(sun->size, 46.52471);
    const char* names[] = {"Mercury", "Venus",  "Earth",   "Mars", "Jupiter",
                           "Saturn",  "Uranus", "Neptune", "Pluto"};
    for (int j = 1; j <= 9; ++j) {
        const Body& p = planet(j);
        const PlanetRow& row = planet_table[j];
        EXPECT_EQ(name_of(p), names[j - 1]);
        EXPECT_EQ(p.prev_x, row.start_prev_x) << names[j - 1];
        EXPECT_EQ(p.prev_y, 0) << names[j - 1];
        EXPECT_EQ(p.cur_x, row.start_x) << names[j - 1];
        // 0.05 is time_step / 60, the time that one step covers.
        EXPECT_DOUBLE_EQ(p.cur_y, row.speed * 0.05) << names[j - 1];
        EXPECT_EQ(p.size, row.size) << names[j - 1];
        for (const Body* s : p.satellites) EXPECT_EQ(s, nullptr) << names[j - 1];
    }
    for (int slot = 10; slot <= 20; ++slot) EXPECT_EQ(sun->satellites[slot - 1], nullptr);
}

TEST_F(ModelTest, EarthAfterBuildAndTheFirstTwoSteps) {
    const struct {
        int steps;
        double prev_x, prev_y, cur_x, cur_y;
    } cases[] = {
        {0, 6.35, 0, 6.35, -0.32765},
        {1, 6.35, -0.32765, 6.334188, -0.654484},
        {2, 6.334188, -0.654484, 6.302674, -0.979696},
    };
    // The step counts run from the build, so done carries over between cases: the last case takes
    // just one more step.
    int done = 0;
    for (const auto& c : cases) {
        for (; done < c.steps; ++done) step_planets();
        const Body& earth = planet(3);
        EXPECT_NEAR(earth.prev_x, c.prev_x, 1e-6) << "after " << c.steps << " steps";
        EXPECT_NEAR(earth.prev_y, c.prev_y, 1e-6) << "after " << c.steps << " steps";
        EXPECT_NEAR(earth.cur_x, c.cur_x, 1e-6) << "after " << c.steps << " steps";
        EXPECT_NEAR(earth.cur_y, c.cur_y, 1e-6) << "after " << c.steps << " steps";
    }
}

// A body at rest at `at` falls straight towards the Sun by a = (dt / 60)^2 k / r^2, whatever
// the quadrant, on the axes too.
TEST_F(ModelTest, ABodyAtRestFallsStraightTowardsTheSun) {
    const struct {
        double x, y;
    } cases[] = {{3, 4}, {-3, 4}, {-3, -4}, {3, -4}, {-6.35, 0}, {0, 5}, {0, -5}, {7, 0}};
    for (const auto& c : cases) {
        Body body{};
        // Equal previous and current positions mean no velocity, so the pull alone moves the body.
        // At (3, 4), r = 5 and a = 0.0025 * 256.047875 / 25 = 0.0256, which leads to about
        // (2.9846, 3.9795).
        body.prev_x = body.cur_x = c.x;
        body.prev_y = body.cur_y = c.y;
        step_body(body, time_step);
        const double r = std::hypot(c.x, c.y);
        const double a = 0.05 * 0.05 * kAttraction / (r * r);
        EXPECT_EQ(body.prev_x, c.x);
        EXPECT_EQ(body.prev_y, c.y);
        EXPECT_NEAR(body.cur_x, c.x - a * c.x / r, 1e-12) << "at (" << c.x << ", " << c.y << ")";
        EXPECT_NEAR(body.cur_y, c.y - a * c.y / r, 1e-12) << "at (" << c.x << ", " << c.y << ")";
    }
}

TEST_F(ModelTest, ABodyAtTheSunsCentreStaysWhereItIs) {
    Body body{};
    // A previous position away from the centre shows that step_body returns before touching either
    // position; a full step would have copied (0, 0) over it.
    body.prev_x = 1;
    body.prev_y = 2;
    step_body(body, time_step);
    EXPECT_EQ(body.prev_x, 1);
    EXPECT_EQ(body.prev_y, 2);
    EXPECT_EQ(body.cur_x, 0);
    EXPECT_EQ(body.cur_y, 0);
}

TEST_F(ModelTest, TheSunNeverChanges) {
    Body before;
    // The raw bytes are kept so that memcmp covers the whole record, satellite pointers and
    // padding included.
    std::memcpy(&before, sun, sizeof(Body));
    for (int i = 0; i < 5000; ++i) step_planets();
    EXPECT_EQ(std::memcmp(&before, sun, sizeof(Body)), 0);
    EXPECT_NE(planet(1).prev_x, 2.457);  // while the planets did move
}

TEST_F(ModelTest, FreeBodiesGivesEveryRecordBack) {
    // Ten records are the Sun and nine planets; the exact difference also shows that the heap adds
    // no overhead per block to this count.
    EXPECT_EQ(pc::heap::total_free(), free_before - 10 * sizeof(Body));
    free_bodies();
    EXPECT_EQ(sun, nullptr);
    EXPECT_EQ(pc::heap::total_free(), free_before);
}

}  // namespace
}  // namespace orbits
