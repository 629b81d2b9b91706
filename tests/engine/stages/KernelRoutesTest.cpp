// Each kernel in its stage frame, routed Stereo, Mid or Side: the half of the
// signal a route names gets exactly the kernel's wet, the other half passes.
#include "KernelRig.h"
#include "stages/BodyStage.h"
#include "stages/BondStage.h"
#include "stages/FoundationStage.h"
#include "stages/HaloStage.h"
#include "stages/SpreadStage.h"

#include "../support/TestSignals.h"

#include <gtest/gtest.h>

#include <string>

namespace torvel::test
{
namespace
{
constexpr double fs = 48000.0;

template <typename Stage>
Stage routedStage (int route)
{
    Stage stage;
    stage.route = stage.pendingRoute = route;
    prepareKernelAt (stage, fs, 0.8);
    stage.amount = 0.8;
    stage.settle();
    return stage;
}

/** Runs the stage in its frame over (left, right) and returns the result. */
template <typename Stage>
std::pair<std::vector<double>, std::vector<double>> routed (int route, std::vector<double> left, std::vector<double> right)
{
    auto stage = routedStage<Stage> (route);
    stage.process (left.data(), right.data(), (int) left.size());
    return { left, right };
}

std::vector<double> negated (std::vector<double> x)
{
    for (auto& v : x)
        v = -v;
    return x;
}

/** Stereo 0, Mid 1, Side 2: what the kernel's own wet says each route gives. */
template <typename Stage>
void checkRoutes (const std::string& name, std::initializer_list<int> routes)
{
    const auto x = noise (11, 0.5, 2000);
    Stage kernel;
    prepareKernelAt (kernel, fs, 0.8);
    auto withWet = wetOf (kernel, x, x); // the frame's dry-path allpass is left undesigned: a = x
    for (size_t n = 0; n < x.size(); ++n)
        withWet[n] += x[n];

    for (const int route : routes)
    {
        SCOPED_TRACE (name + " route " + std::to_string (route));
        const auto mono = routed<Stage> (route, x, x);
        const auto side = routed<Stage> (route, x, negated (x));
        if (route != 2)
        {
            EXPECT_EQ (mono.first, withWet);
            EXPECT_EQ (mono.second, withWet);
        }
        if (route == 1)
        {
            EXPECT_EQ (side.first, x);
            EXPECT_EQ (side.second, negated (x));
        }
        if (route == 2)
        {
            EXPECT_EQ (mono.first, x);
            EXPECT_EQ (mono.second, x);
            EXPECT_EQ (side.first, withWet);
            EXPECT_EQ (side.second, negated (withWet));
        }
    }
}

TEST (KernelRoutes, EachRouteGivesTheKernelsWetToItsHalfOnly)
{
    checkRoutes<BodyStage> ("body", { 0, 1, 2 });
    checkRoutes<BondStage> ("bond", { 0, 1, 2 });
    checkRoutes<FoundationStage> ("foundation", { 0, 1 });
    checkRoutes<SpreadStage> ("spread", { 2 });
    checkRoutes<HaloStage> ("halo", { 0, 1, 2 });
}
} // namespace
} // namespace torvel::test
