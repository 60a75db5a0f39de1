// One press of "Calculate" in the real window (offscreen) with a megabyte
// pasted into a field: reading the field whole, converting it and parsing.
#include "calculator_window.h"

#include <QApplication>
#include <QLineEdit>

#include <benchmark/benchmark.h>

#include <memory>

namespace {

void calculate_with_pasted_megabyte(benchmark::State& state)
{
    const CalculatorWindow window = build_window();
    const std::unique_ptr<QWidget> owner(window.root);
    const QString blanks(1'000'000, QLatin1Char(' '));
    window.entries[3]->setText(blanks + QLatin1Char('1') + blanks);
    for (auto _ : state)
        calculate(window);
    state.SetBytesProcessed(state.iterations() * 2'000'001);
}

}  // namespace

BENCHMARK(calculate_with_pasted_megabyte)->Unit(benchmark::kMicrosecond);

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int qt_argc = 1;
    QApplication app(qt_argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
