// Drawing a text layer: 200 characters along a curved path into a
// 2048 x 2048 display texture on Mesa's software renderer, plain and with a
// filled edge, glyphs cached by the fonts after the first draw.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchGLContext.h"
#include "CDisplayTexture.h"
#include "CRenderFont.h"
#include "CTextLayer.h"
#include "FontFileLookup.h"

namespace {

const int kSide = 2048;

std::string TwoHundredCharacters() {
    const std::string line = "The quick brown fox jumps over the lazy dog. ";
    std::string text;
    while (text.size() < 200) text += line;
    return text.substr(0, 200);
}

void BM_TextLayerOnCurvedPath(benchmark::State& state) {
    benchgl::BenchGLContext gl(kSide);
    if (!gl.valid()) {
        state.SkipWithError("no GL context");
        return;
    }
    CRenderFont font;
    if (!font.Init(kDefaultFontFile, 24, 0)) {
        state.SkipWithError("no font");
        return;
    }
    DRAWING_TEXT_FORMAT format;
    CTextLayer::InitTextFormat(&format);
    // An S across the canvas, long enough for all 200 characters.
    format.BPx0 = 50;
    format.BPy0 = 1000;
    format.BPx1 = 700;
    format.BPy1 = -200;
    format.BPx2 = 1300;
    format.BPy2 = 2200;
    format.BPx3 = 2000;
    format.BPy3 = 1000;
    format.Spacing = 0.5f;
    format.bEdge = static_cast<int>(state.range(0));
    format.bEFilled = static_cast<int>(state.range(0));
    format.EScale = 2.0f;
    const std::string text = TwoHundredCharacters();
    const STV_RECT view{0, 0, kSide, kSide};
    CDisplayTexture picture(kSide, kSide);
    STV_RECT bound;
    picture.UpdateTextToFBO(text, &format, view, &font, bound, false, false);
    glFinish();
    for (auto _ : state) {
        picture.UpdateTextToFBO(text, &format, view, &font, bound, false, false);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_TextLayerOnCurvedPath)->ArgName("filledEdge")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
