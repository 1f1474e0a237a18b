// Speed of the glyph-text measuring paths: kerning from the face's table and
// from FreeType, unchanged sizes, cached-glyph string advances and wrapping
// a paragraph.
#include <benchmark/benchmark.h>

#include "FTFace.h"
#include "FTOutlineFont.h"
#include "FTSimpleLayout.h"

namespace {

const char* kSans = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";

const char* kParagraph =
    "The quick brown fox jumps over the lazy dog. Pack my box with five dozen liquor jugs. "
    "How vexingly quick daft zebras jump! Sphinx of black quartz, judge my vow.\n"
    "The five boxing wizards jump quickly; jackdaws love my big sphinx of quartz.";

void BM_KerningFromTable(benchmark::State& state) {
    FTFace face(kSans);
    face.Size(24, 72);
    // Kerning depends on the size, so it is set once here, outside the timed loop.
    unsigned l = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(face.KernAdvance(l, 127 - l));
        // Steps l through 1 to 126 and back to 1 (126 % 126 + 1), so l and its partner 127 - l
        // both stay within 1 to 126.
        l = l % 126 + 1;
    }
}
BENCHMARK(BM_KerningFromTable);

void BM_KerningFromFreeType(benchmark::State& state) {
    FTFace face(kSans);
    face.Size(24, 72);
    unsigned l = 128;
    for (auto _ : state) {
        benchmark::DoNotOptimize(face.KernAdvance(l, 36));
        // Keeps l between 128 and 1127, never below its start: 128, 256 and so on to 1024, then 24
        // + 128 = 152.
        l = l % 1000 + 128;
    }
}
BENCHMARK(BM_KerningFromFreeType);

void BM_UnchangedSize(benchmark::State& state) {
    FTFace face(kSans);
    face.Size(24, 72);
    // Repeats the size set above, so no pass changes it.
    for (auto _ : state) benchmark::DoNotOptimize(face.Size(24, 72).Height());
}
BENCHMARK(BM_UnchangedSize);

void BM_AdvanceCachedGlyphs(benchmark::State& state) {
    FTOutlineFont font(kSans);
    font.FaceSize(24, 72);
    // Loads the paragraph's glyphs untimed; otherwise the first pass would pay for them.
    font.Advance(kParagraph);
    for (auto _ : state) benchmark::DoNotOptimize(font.Advance(kParagraph));
}
BENCHMARK(BM_AdvanceCachedGlyphs);

void BM_WrapParagraph(benchmark::State& state) {
    FTOutlineFont font(kSans);
    font.FaceSize(24, 72);
    FTSimpleLayout layout;
    // The layout keeps this pointer; font is declared first and so outlives it.
    layout.SetFont(&font);
    layout.SetLineLength(300);
    layout.SetAlignment(ALIGN_JUSTIFY);
    // An untimed pass loads the glyphs, leaving the wrapping to be timed.
    layout.BBox(kParagraph);
    for (auto _ : state) benchmark::DoNotOptimize(layout.BBox(kParagraph));
}
BENCHMARK(BM_WrapParagraph);

}  // namespace
