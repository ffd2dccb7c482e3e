// The pages' benchmarks share one offscreen QApplication.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "services/Localization.h"

int main(int argc, char** argv) {
    // Has to come before QApplication is constructed, which loads the platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    quelvara::setLocalizationDirectory(QUELVARA_RESOURCE_DIR);
    // Qt has already taken its own arguments out of argv; one that is still unknown ends the run
    // with 1.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
