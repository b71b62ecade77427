#include "support/dbtest.h"

#include <QtWidgets/QApplication>

#include <benchmark/benchmark.h>

// The benchmarks run with an application object, as the program does.
int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    testsupport::releaseAll();
    return 0;
}
