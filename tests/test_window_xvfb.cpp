// The real window, on a virtual display: it opens, draws the demo, takes a tap and a typed
// name through the same script commands, and saves what it shows.

#include <cstdlib>

#include "test_script_support.h"

namespace pisti::testing {
namespace {

using WindowRun = BinaryRun;

TEST_F(WindowRun, TheWindowDrawsTheDemoAndSavesAScreenshot) {
    if (std::system("command -v xvfb-run > /dev/null 2>&1") != 0)
        GTEST_SKIP() << "xvfb-run is not installed";
    const Result r =
        Run("wait 0.5\n"
            "tap NameField\n"
            "type Şule\n"
            "expect text NameField Şule\n"
            "screenshot window.png\n"
            "quit\n",
            "--size 360x640 --screen Demo",
            // The display and audio libraries keep a few allocations until exit; our own code
            // is leak-checked by the headless runs.
            "ASAN_OPTIONS=detect_leaks=0 xvfb-run -a");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(PngSize(dir_ / "window.png"), std::make_pair(360, 640));
}

}  // namespace
}  // namespace pisti::testing
