// Reading formulas out of a document: a generated .docx of 1,000 MathType
// equations through ConvertDocument, against the floor of inflating the same
// file's parts with zlib alone; the time per formula; the heap's peak while a
// document is read, from a counting allocator; and the same document written
// back with Office Math in place of its objects.
#include "document_formulas.h"
#include "documents.h"
#include "docx_writer.h"
#include "mtef.h"
#include "office_math_cases.h"
#include "office_math_docx.h"
#include "sample_equations.h"
#include "write_file.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The heap in use and its peak, for the memory counters. The benchmarks run
// on one thread; plain counts keep the allocator's own cost small.
std::size_t g_inUse = 0;
std::size_t g_peak = 0;

struct alignas(std::max_align_t) AllocationHeader {
    std::size_t size;
};

void* Allocate(std::size_t size)
{
    void* block = std::malloc(sizeof(AllocationHeader) + size);
    if (block == nullptr)
        throw std::bad_alloc();
    static_cast<AllocationHeader*>(block)->size = size;
    g_inUse += size;
    g_peak = std::max(g_peak, g_inUse);
    return static_cast<AllocationHeader*>(block) + 1;
}

void Release(void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    AllocationHeader* header = static_cast<AllocationHeader*>(pointer) - 1;
    g_inUse -= header->size;
    std::free(header);
}

} // namespace

void* operator new(std::size_t size)
{
    return Allocate(size);
}
void* operator new[](std::size_t size)
{
    return Allocate(size);
}
void operator delete(void* pointer) noexcept
{
    Release(pointer);
}
void operator delete[](void* pointer) noexcept
{
    Release(pointer);
}
void operator delete(void* pointer, std::size_t /*size*/) noexcept
{
    Release(pointer);
}
void operator delete[](void* pointer, std::size_t /*size*/) noexcept
{
    Release(pointer);
}

namespace tamblix::bench {
namespace {

constexpr int kEquations = 1000;

// The .docx of count equations, built once for each count.
const std::string& Document(int count = kEquations)
{
    static std::map<int, std::string> documents;
    auto found = documents.find(count);
    if (found == documents.end())
        found = documents.emplace(count, DocxOfEquations(count)).first;
    return found->second;
}

std::uint32_t Read(std::string_view bytes, std::size_t at, int width)
{
    std::uint32_t value = 0;
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + static_cast<std::size_t>(i)));
    return value;
}

// Where each deflated entry of a zip is, and how big it inflates: read once,
// so that the floor is the inflating alone.
struct Part {
    std::string_view packed;
    std::size_t size;
};

std::vector<Part> Parts(std::string_view zip)
{
    const std::size_t end = zip.size() - 22;
    const std::size_t count = Read(zip, end + 10, 2);
    std::size_t at = Read(zip, end + 16, 4);
    std::vector<Part> parts;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t packed = Read(zip, at + 20, 4);
        const std::size_t size = Read(zip, at + 24, 4);
        const std::size_t local = Read(zip, at + 42, 4);
        const std::size_t data = local + 30 + Read(zip, local + 26, 2) + Read(zip, local + 28, 2);
        parts.push_back({zip.substr(data, packed), size});
        at += 46 + Read(zip, at + 28, 2) + Read(zip, at + 30, 2) + Read(zip, at + 32, 2);
    }
    return parts;
}

void Inflate(const Part& part, std::string& out)
{
    out.resize(part.size);
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        throw std::runtime_error("inflateInit2");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(part.packed.data()));
    stream.avail_in = static_cast<uInt>(part.packed.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (status != Z_STREAM_END)
        throw std::runtime_error("inflate");
}

void Per(benchmark::State& state, int formulas)
{
    state.SetItemsProcessed(state.iterations() * formulas);
    state.SetBytesProcessed(state.iterations()
                            * static_cast<std::int64_t>(Document(formulas).size()));
    state.counters["per_formula"] = benchmark::Counter(static_cast<double>(formulas),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}

// The floor: every part of the file inflated by zlib into a ready buffer.
void BM_InflateAllParts(benchmark::State& state)
{
    const std::vector<Part> parts = Parts(Document());
    std::string out;
    for ([[maybe_unused]] const auto& _ : state) {
        for (const Part& part : parts) {
            Inflate(part, out);
            benchmark::DoNotOptimize(out.data());
        }
    }
    Per(state, kEquations);
}
BENCHMARK(BM_InflateAllParts)->Unit(benchmark::kMillisecond);

// The container alone: the equations found, their MTEF out of each object.
void BM_FindEquations(benchmark::State& state)
{
    for ([[maybe_unused]] const auto& _ : state) {
        documents::Found found = documents::FindEquations(Document());
        if (found.equations.size() != kEquations || !found.error.empty())
            state.SkipWithError("the document's equations were not all found");
        benchmark::DoNotOptimize(found.equations.data());
    }
    Per(state, kEquations);
}
BENCHMARK(BM_FindEquations)->Unit(benchmark::kMillisecond);

// The whole way: found, translated, cleaned and wrapped; at 1,000 equations,
// and at a quarter and four times as many to show that the time per formula
// stays.
void BM_ConvertDocument(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string& document = Document(count);
    std::size_t peak = 0;
    for ([[maybe_unused]] const auto& _ : state) {
        const std::size_t before = g_inUse;
        g_peak = before;
        documents::DocumentFormulas result =
            documents::ConvertDocument(document, WrapMode::wmEquation);
        peak = std::max(peak, g_peak - before);
        for (const documents::Formula& formula : result.formulas) {
            if (!formula.error.empty()) {
                state.SkipWithError(("a formula failed: " + formula.error).c_str());
                break;
            }
        }
        benchmark::DoNotOptimize(result.formulas.data());
    }
    Per(state, count);
    state.counters["file_bytes"] = static_cast<double>(document.size());
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
    state.counters["peak_per_file_byte"] =
        static_cast<double>(peak) / static_cast<double>(document.size());
}
BENCHMARK(BM_ConvertDocument)
    ->Arg(kEquations / 4)
    ->Arg(kEquations)
    ->Arg(std::int64_t{kEquations} * 4)
    ->Unit(benchmark::kMillisecond);

// The same document written back with Word's own equations in place of its
// objects: to be compared with BM_ConvertDocument at 1,000 (at most three
// times its time, a peak heap of at most three times the file).
void BM_WriteBackOfficeMath(benchmark::State& state)
{
    const std::string& document = Document();
    std::size_t peak = 0;
    for ([[maybe_unused]] const auto& _ : state) {
        const std::size_t before = g_inUse;
        g_peak = before;
        documents::OfficeMathDocument written = documents::WriteBackOfficeMath(document);
        peak = std::max(peak, g_peak - before);
        if (!written.ok() || written.replaced != kEquations || !written.unreadable.empty())
            state.SkipWithError("the document's equations were not all written back");
        benchmark::DoNotOptimize(written.docx.data());
    }
    Per(state, kEquations);
    state.counters["file_bytes"] = static_cast<double>(document.size());
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
    state.counters["peak_per_file_byte"] =
        static_cast<double>(peak) / static_cast<double>(document.size());
}
BENCHMARK(BM_WriteBackOfficeMath)->Unit(benchmark::kMillisecond);

// Word's own equations the whole way: a .docx of count of them, the Office
// Math reader's table of constructs over and over, every other one displayed;
// at a quarter and four times as many to show that the time per formula stays.
const std::string& OfficeMathDocument(int count)
{
    static std::map<int, std::string> documents;
    auto found = documents.find(count);
    if (found == documents.end()) {
        const std::vector<documents::testing::OfficeMathCase> cases =
            documents::testing::OfficeMathCases();
        testing_docx::DocxWriter docx;
        for (int k = 0; k < count; ++k)
            docx.AddOfficeMath(cases[static_cast<std::size_t>(k) % cases.size()].content,
                               k % 2 == 0);
        found = documents.emplace(count, docx.Build()).first;
    }
    return found->second;
}

void BM_ConvertOfficeMath(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::string& document = OfficeMathDocument(count);
    std::size_t peak = 0;
    for ([[maybe_unused]] const auto& _ : state) {
        const std::size_t before = g_inUse;
        g_peak = before;
        documents::DocumentFormulas result =
            documents::ConvertDocument(document, WrapMode::wmEquation);
        peak = std::max(peak, g_peak - before);
        if (result.formulas.size() != static_cast<std::size_t>(count))
            state.SkipWithError("the document's equations were not all found");
        benchmark::DoNotOptimize(result.formulas.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    state.counters["per_formula"] = benchmark::Counter(
        count, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["file_bytes"] = static_cast<double>(document.size());
    state.counters["peak_heap_bytes"] = static_cast<double>(peak);
}
BENCHMARK(BM_ConvertOfficeMath)
    ->Arg(kEquations / 4)
    ->Arg(kEquations)
    ->Arg(std::int64_t{kEquations} * 4)
    ->Unit(benchmark::kMillisecond);

// One formula's translation and cleaning, without its container.
void BM_OneFormula(benchmark::State& state)
{
    const std::vector<std::string> equations = TypicalEquations();
    for ([[maybe_unused]] const auto& _ : state) {
        for (const std::string& mtef : equations) {
            const mtef::Translation translation = mtef::MtefToLatex(mtef);
            std::string latex = ConvertFormula(translation.latex, WrapMode::wmEquation);
            benchmark::DoNotOptimize(latex.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(equations.size()));
    state.counters["per_formula"] = benchmark::Counter(static_cast<double>(equations.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OneFormula)->Unit(benchmark::kMicrosecond);

// The same equations read and written as MathML, for the filter's --to=mathml
// and the web page's pictures.
void BM_OneFormulaMathml(benchmark::State& state)
{
    const std::vector<std::string> equations = TypicalEquations();
    for ([[maybe_unused]] const auto& _ : state) {
        for (const std::string& mtef : equations) {
            const mtef::Translation translation = mtef::MtefToMathml(mtef, true);
            benchmark::DoNotOptimize(translation.mathml.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(equations.size()));
    state.counters["per_formula"] = benchmark::Counter(static_cast<double>(equations.size()),
                                                       benchmark::Counter::kIsIterationInvariantRate
                                                           | benchmark::Counter::kInvert);
}
BENCHMARK(BM_OneFormulaMathml)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace tamblix::bench

int main(int argc, char** argv)
{
    // "--print-formulas": the sample equations' LaTeX, to see that they read as meant.
    if (argc == 2 && std::string_view(argv[1]) == "--print-formulas") {
        for (const std::string& mtef : tamblix::bench::TypicalEquations()) {
            const tamblix::mtef::Translation t = tamblix::mtef::MtefToLatex(mtef);
            std::printf("%s\n", t.ok() ? t.latex.c_str() : ("error: " + t.error).c_str());
        }
        std::printf("docx: %zu bytes, %d equations\n", tamblix::bench::Document().size(),
                    tamblix::bench::kEquations);
        return 0;
    }
    // "--write-docx PATH": the document, for timing the filter as a whole.
    if (argc == 3 && std::string_view(argv[1]) == "--write-docx") {
        return tamblix::bench::WriteFile(argv[2], tamblix::bench::Document()) ? 0 : 1;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
