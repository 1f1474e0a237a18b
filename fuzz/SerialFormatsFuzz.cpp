// The serialised text formats and filter chains of the history's event
// texts: whatever decodes must write out and decode back to itself.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "SerialFormats.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Built with the size, so zero bytes inside the input reach the decoders.
    const std::string text(reinterpret_cast<const char*>(data), size);

    DRAWING_TEXT_FORMAT format;
    // Both structures start zeroed, so a field the decoder leaves alone cannot differ between the
    // two writings.
    std::memset(&format, 0, sizeof(format));
    if (DecodeStringToDrawingTextFormat(text, &format) == 0)
    {
        // The input itself is not compared, as it may spell the same values differently. The first
        // writing is the reference: decoding it and writing again must give the same text.
        const std::string written = SerialStringDrawingTextFormat(&format);
        DRAWING_TEXT_FORMAT again;
        std::memset(&again, 0, sizeof(again));
        if (DecodeStringToDrawingTextFormat(written, &again) != 0)
            velmora::fuzz::Fail("a decoded text format does not read back");
        if (SerialStringDrawingTextFormat(&again) != written)
            velmora::fuzz::Fail("a text format changes when written and read again");
    }

    std::vector<_structAlgorithmItem> chain;
    if (DecodeStringToAlgorithms(text, chain) == 0)
    {
        // The same round trip for chains, decoded into a fresh vector so that no earlier items mix
        // in.
        const std::string written = SerialStringAlgorithms(chain);
        std::vector<_structAlgorithmItem> again;
        if (DecodeStringToAlgorithms(written, again) != 0)
            velmora::fuzz::Fail("a decoded filter chain does not read back");
        if (SerialStringAlgorithms(again) != written)
            velmora::fuzz::Fail("a filter chain changes when written and read again");
    }
    return 0;
}
