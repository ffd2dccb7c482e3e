/*
 * Checks when a layout source announces new metrics as the window is resized. The connected lambda
 * keeps each announced value, so both the number and the content of the announcements can be
 * compared with the sizes that were set.
 */
#include <gtest/gtest.h>

#include <vector>

#include "SharedInterfaceTestSupport.h"
#include "shell/common/DashboardLayoutSource.h"

namespace quelvara {
namespace {

TEST(DashboardLayoutSource, TellsOnlyRealChanges) {
    testing::testApplication();
    DashboardLayoutSource source;
    std::vector<DashboardLayoutMetrics> told;
    QObject::connect(&source, &DashboardLayoutSource::metricsChanged,
                     [&](const DashboardLayoutMetrics& metrics) { told.push_back(metrics); });

    source.setWindowSize(1440, 900);  // equals the default: nobody is told
    // A different size alone brings no announcement: 1500 wide is as silent as the default.
    source.setWindowSize(1500, 900);
    EXPECT_TRUE(told.empty());
    source.setWindowSize(1400, 900);  // the scale differs
    source.setWindowSize(1400, 700);  // now short
    source.setWindowSize(1000, 700);  // compact
    source.setWindowSize(1000, 700);
    // Four more calls give three entries, because repeating 1000 by 700 adds none.
    ASSERT_EQ(told.size(), 3u);
    EXPECT_EQ(told[0], DashboardLayoutMetrics::forSize(1400, 900));
    EXPECT_TRUE(told[1].isShort);
    EXPECT_EQ(told[2].horizontalSize, DashboardHorizontalSize::compact);
    EXPECT_EQ(source.metrics(), told.back());
}

}  // namespace
}  // namespace quelvara
