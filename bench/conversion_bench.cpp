// Throughput of the conversion against a memcpy of the same bytes, the
// yardstick no pass over the text can beat. Every family runs at 1 MiB, which
// stays in cache, and at 16 and 64 MiB, which do not, so that its growth shows.
#include "conversion.h"
#include "sample_texts.h"
#include "write_file.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace tamblix::bench {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;

template <class Char>
std::basic_string<Char> InEncoding(const std::string& text)
{
    if constexpr (std::is_same_v<Char, char>)
        return text;
    else
        return Widen(text);
}

template <class Char>
void Convert(benchmark::State& state, const std::string& source)
{
    const std::basic_string<Char> text = InEncoding<Char>(source);
    for (auto _ : state) {
        auto result = ConvertFormula(text, WrapMode::wmEquation);
        benchmark::DoNotOptimize(result.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size() * sizeof(Char)));
}

template <class Char>
void BM_Typical(benchmark::State& state)
{
    Convert<Char>(state, TypicalFormula());
}

template <class Char>
void BM_Realistic(benchmark::State& state)
{
    Convert<Char>(state, RealisticText(static_cast<std::size_t>(state.range(0))));
}

template <class Char>
void BM_RealisticOwnLines(benchmark::State& state)
{
    Convert<Char>(state, RealisticOwnLinesText(static_cast<std::size_t>(state.range(0))));
}

template <class Char, Shape shape>
void BM_Pathological(benchmark::State& state)
{
    Convert<Char>(state, PathologicalText(shape, static_cast<std::size_t>(state.range(0))));
}

// Copies as many bytes as the text of range(0) code units of Char occupies.
template <class Char>
void BM_Memcpy(benchmark::State& state)
{
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) * sizeof(Char);
    const std::vector<char> source(bytes, 'x');
    std::vector<char> target(bytes);
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), bytes);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

#define TAMBLIX_SIZES ->Arg(kMiB)->Arg(16 * kMiB)->Arg(64 * kMiB)->Unit(benchmark::kMillisecond)

BENCHMARK(BM_Typical<char>);
BENCHMARK(BM_Typical<char16_t>);
BENCHMARK(BM_Memcpy<char>) TAMBLIX_SIZES;
BENCHMARK(BM_Memcpy<char16_t>) TAMBLIX_SIZES;
BENCHMARK(BM_Realistic<char>) TAMBLIX_SIZES;
BENCHMARK(BM_Realistic<char16_t>) TAMBLIX_SIZES;
BENCHMARK(BM_RealisticOwnLines<char>) TAMBLIX_SIZES;
BENCHMARK(BM_RealisticOwnLines<char16_t>) TAMBLIX_SIZES;
BENCHMARK(BM_Pathological<char, Shape::OpenThenCloses>) TAMBLIX_SIZES;
BENCHMARK(BM_Pathological<char16_t, Shape::OpenThenCloses>) TAMBLIX_SIZES;
BENCHMARK(BM_Pathological<char, Shape::OpensThenCloses>) TAMBLIX_SIZES;
BENCHMARK(BM_Pathological<char16_t, Shape::OpensThenCloses>) TAMBLIX_SIZES;
BENCHMARK(BM_Pathological<char, Shape::EmptyPairs>) TAMBLIX_SIZES;
BENCHMARK(BM_Pathological<char16_t, Shape::EmptyPairs>) TAMBLIX_SIZES;
BENCHMARK(BM_Pathological<char, Shape::Markers>) TAMBLIX_SIZES;
BENCHMARK(BM_Pathological<char16_t, Shape::Markers>) TAMBLIX_SIZES;
BENCHMARK(BM_Pathological<char, Shape::Delimiters>) TAMBLIX_SIZES;
BENCHMARK(BM_Pathological<char16_t, Shape::Delimiters>) TAMBLIX_SIZES;
BENCHMARK(BM_Pathological<char, Shape::DeepNesting>) TAMBLIX_SIZES;
BENCHMARK(BM_Pathological<char16_t, Shape::DeepNesting>) TAMBLIX_SIZES;

// 64 MiB of realistic text for timing the filter as a whole: plain, with a
// "\user1" marker at the start of every line, or plain in UTF-16 with its
// byte order mark.
std::string FilterText(std::string_view kind)
{
    std::string plain = RealisticText(64 * kMiB);
    if (kind == "plain")
        return plain;
    if (kind == "utf16") {
        std::string bytes = "\xFF\xFE";
        for (const char c : plain)
            bytes.append({c, '\0'});
        return bytes;
    }
    std::string marked = "\\user1";
    for (const char c : plain) {
        if (marked.size() == 64 * kMiB)
            break;
        marked += c;
        if (c == '\n')
            marked += "\\user1";
    }
    return marked;
}

} // namespace
} // namespace tamblix::bench

int main(int argc, char** argv)
{
    // "--write-text plain|markers|utf16 PATH": see FilterText.
    if (argc == 4 && std::string_view(argv[1]) == "--write-text") {
        return tamblix::bench::WriteFile(argv[3], tamblix::bench::FilterText(argv[2])) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
