// Throughput of the field reader on long pasted texts, each beside a plain
// scan of the same bytes (memchr for a byte that is not there) as the floor;
// the ASCII blanks also on each of the reader's paths this machine has.
#include "field_reader.h"
#include "reader_paths.h"
#include "risk.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

std::string repeated(const std::string& piece, std::size_t count)
{
    std::string text;
    text.reserve(piece.size() * count + 1);
    for (std::size_t k = 0; k < count; ++k)
        text += piece;
    return text;
}

const std::string& text_for(int which)
{
    static const std::string texts[] = {
        repeated(" ", 10'000'000) + "1",
        repeated("\u3000", 1'000'000) + "1",  // 3 MB of ideographic spaces
        repeated("0", 4299) + "1",
        " 1 ",
        repeated(" ", 1'000'000) + "1" + repeated(" ", 1'000'000),  // a pasted megabyte each side
        repeated("\u3000\u00A0 ", 500'000) + "1",  // 3 MB of mixed white space
        repeated("7", 4300),  // saturates after nineteen digits
        repeated("\u3000\u00A0 ", 250'000) + "1",  // half of the mixed white space, for linearity
    };
    return texts[which];
}

const char* const text_names[] = {"ascii_blanks_10MB", "ideographic_spaces_3MB", "digits_4300",
                                  "short", "blanks_around_1_2MB", "mixed_spaces_3MB",
                                  "digits_4300_sevens", "mixed_spaces_1_5MB"};

void parse(benchmark::State& state)
{
    const std::string& text = text_for(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(risk::parse_field_integer(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(text_names[state.range(0)]);
}

void memchr_floor(benchmark::State& state)
{
    const std::string& text = text_for(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        benchmark::DoNotOptimize(text.data());
        benchmark::DoNotOptimize(std::memchr(text.data(), '\x7F', text.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(text_names[state.range(0)]);
}

// The ASCII blanks on one path, forced for the benchmark's runs alone.
void parse_on_path(benchmark::State& state, risk::reader_paths::Path path)
{
    const std::string& text = text_for(0);
    const risk::reader_paths::Path chosen = risk::reader_paths::current();
    risk::reader_paths::force(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(risk::parse_field_integer(text));
    risk::reader_paths::force(chosen);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(std::string(text_names[0]) + "/" + std::string(risk::reader_paths::name(path)));
}

// One press of "Calculate" with a pasted megabyte in a field.
void evaluate_with_pasted_megabyte(benchmark::State& state)
{
    const std::array<std::string, 4> fields = {"0", "0", "0", text_for(4)};
    for (auto _ : state)
        benchmark::DoNotOptimize(risk::evaluate_fields(fields));
}

}  // namespace

// Each text's parse beside its floor, in that order.
BENCHMARK(parse)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(memchr_floor)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(parse)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(memchr_floor)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(parse)->Arg(2)->Unit(benchmark::kNanosecond);
BENCHMARK(memchr_floor)->Arg(2)->Unit(benchmark::kNanosecond);
BENCHMARK(parse)->Arg(6)->Unit(benchmark::kNanosecond);
BENCHMARK(memchr_floor)->Arg(6)->Unit(benchmark::kNanosecond);
BENCHMARK(parse)->Arg(3)->Unit(benchmark::kNanosecond);
BENCHMARK(memchr_floor)->Arg(3)->Unit(benchmark::kNanosecond);
BENCHMARK(parse)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(memchr_floor)->Arg(5)->Unit(benchmark::kMicrosecond);
BENCHMARK(parse)->Arg(7)->Unit(benchmark::kMicrosecond);
BENCHMARK(evaluate_with_pasted_megabyte)->Unit(benchmark::kMicrosecond);
BENCHMARK(memchr_floor)->Arg(4)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    for (const risk::reader_paths::Path path : risk::reader_paths::available()) {
        const std::string name = "parse_on_path/" + std::string(risk::reader_paths::name(path));
        benchmark::RegisterBenchmark(name.c_str(), parse_on_path, path)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
