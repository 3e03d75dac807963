// SPDX-License-Identifier: GPL-3.0-or-later
// Playing on must not cost memory: once the first round trips have filled what is kept on
// purpose (the log up to its cap, pictures and layouts seen), more round trips keep the live
// heap flat.
#include <gtest/gtest.h>

#include <cstdio>

#include "../bench/NavigationSoak.h"

namespace pisti::testing {
namespace {

TEST(MemorySoak, FiftyRoundTripsKeepTheLiveHeapFlat) {
    auto app = soak::MakeSoakApp(PISTI_TEST_ASSETS, PISTI_SOURCE_DIR "/assets/scenes");
    ASSERT_TRUE(app->LoadScreenNow("LandingPage"));
    soak::NavigationSoak soak(*app);
    std::string error;
    for (int i = 0; i < 15; ++i) ASSERT_TRUE(soak.Cycle(error)) << error;
    const long before = static_cast<long>(soak::LiveHeapBytes());
    for (int i = 0; i < 50; ++i) ASSERT_TRUE(soak.Cycle(error)) << error;
    const long growth = static_cast<long>(soak::LiveHeapBytes()) - before;
    std::printf("live heap %ld bytes, %+ld after 50 round trips (%d matches in all)\n", before,
                growth, soak.Matches());
    EXPECT_LT(growth, 32 * 1024);
}

}  // namespace
}  // namespace pisti::testing
