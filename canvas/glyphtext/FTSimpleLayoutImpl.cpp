/*
 * Breaks text into lines by measuring it character by character, then measures or draws each line.
 * BBox and Render share one path: WrapText finds the line ends, OutputWrapped places a line by its
 * alignment, and a non-null bounds pointer selects merging boxes over drawing through RenderSpace.
 * The pen is a member shared by these steps: BBox and Render reset it, WrapText moves it down,
 * OutputWrapped sets its x and RenderSpace advances it.
 */
#include "FTSimpleLayoutImpl.h"

#include "FTFont.h"
#include "FTUnicode.h"

#include <cwctype>

namespace {

inline bool IsSpace(wchar_t c) { return c != 0 && std::iswspace(static_cast<wint_t>(c)) != 0; }

}  // namespace

FTSimpleLayoutImpl::~FTSimpleLayoutImpl() = default;

std::wstring FTSimpleLayoutImpl::Decode(const char* buf) {
    std::wstring out;
    if (!buf) return out;
    for (FTUnicodeStringItr<char> it(buf); *it; ++it) out.push_back(static_cast<wchar_t>(*it));
    return out;
}

std::wstring FTSimpleLayoutImpl::Decode(const wchar_t* buf) { return buf ? std::wstring(buf) : std::wstring(); }

FTBBox FTSimpleLayoutImpl::BBox(const char* string, const int len, FTPoint position) {
    const std::wstring text = Decode(string);
    return BBox(text.c_str(), len, position);
}

FTBBox FTSimpleLayoutImpl::BBox(const wchar_t* string, const int len, FTPoint position) {
    FTBBox bounds;
    m_pen = FTPoint(0, 0, 0);
    if (!m_currentFont) return bounds;
    WrapText(string, len, position, 0, &bounds);
    return bounds;
}

void FTSimpleLayoutImpl::Render(const char* string, const int len, FTPoint position, int renderMode) {
    const std::wstring text = Decode(string);
    Render(text.c_str(), len, position, renderMode);
}

void FTSimpleLayoutImpl::Render(const wchar_t* string, const int len, FTPoint position, int renderMode) {
    m_pen = FTPoint(0, 0, 0);
    if (!m_currentFont) return;
    WrapText(string, len, position, renderMode, nullptr);
}

void FTSimpleLayoutImpl::WrapText(const char* buf, const int len, FTPoint position, int renderMode,
                                  FTBBox* bounds) {
    const std::wstring text = Decode(buf);
    WrapText(text.c_str(), len, position, renderMode, bounds);
}

void FTSimpleLayoutImpl::WrapText(const wchar_t* buf, const int, FTPoint position, int renderMode,
                                  FTBBox* bounds) {
    if (!m_currentFont) return;
    if (!buf) buf = L"";

    // Indexes into buf; -1 stands before the text.
    int lineStart = 0;
    int breakPos = 0;
    int prevPos = -1;
    int charCount = 0;       // index of the current character within its line
    int breakCharCount = 0;  // index of the line's last character when breaking
    float nextStart = 0.0f;  // pen advance so far on the line
    float breakWidth = 0.0f;
    float currentWidth = 0.0f;
    float prevWidth = 0.0f;
    float wordLength = 0.0f;

    m_pen.Y(0);
    if (bounds) bounds->Invalidate();

    // With a line length of 100, letters of width and advance 30, and a blank of width 0 and
    // advance 30, "ab cd" reaches 120 at c. The break recorded at the blank has width 60, so the
    // first line is characters 0 to 2 with 40 remaining, and c starts the next line.
    for (int i = 0; buf[i]; ++i) {
        const wchar_t c = buf[i];
        const bool newline = c == L'\n';

        const FTBBox glyphBox = m_currentFont->BBox(buf + i, 1, FTPoint(), FTPoint());
        const float glyphWidth = static_cast<float>(glyphBox.Upper().X() - glyphBox.Lower().X());
        float advance = m_currentFont->Advance(buf + i, 1, FTPoint());

        prevWidth = currentWidth;
        // The last glyph counts with its box, not its advance, so the gap after it cannot push it
        // over the limit.
        currentWidth = nextStart + glyphWidth;
        nextStart += advance;

        if (currentWidth > m_lineLength || newline) {
            if (breakPos == lineStart || newline) {
                // No white space on the line: break just before this character.
                breakPos = prevPos;
                // With a newline at index 2, as in "ab" followed by a newline, charCount is 2 and
                // the line ends at index 1.
                breakCharCount = charCount - 1;
                breakWidth = prevWidth;
                wordLength = 0;
                if (newline) advance = 0;
            }
            const float remaining = m_lineLength - breakWidth;

            int next = breakPos + 1;
            charCount -= 1;
            // The newline itself belongs to neither line: skipping it and taking one more off
            // charCount gives the next character index 0.
            if (buf[next] == L'\n') {
                ++next;
                charCount -= 1;
            }

            // A break before the line's first character leaves an empty line.
            if (breakCharCount >= 0)
                OutputWrapped(buf + lineStart, breakCharCount, position, renderMode, remaining, bounds);

            lineStart = next;
            m_pen.Y(m_pen.Y() - m_currentFont->LineHeight() * m_lineSpacing);

            // The word carried over plus this character start the new line.
            const float carried = wordLength;
            nextStart = carried + advance;
            wordLength += advance;
            currentWidth = carried + (newline ? 0.0f : glyphWidth);
            breakPos = lineStart;
            // Re-bases the index on the new line: for "ab cd", 2 - 2 is 0 for c, and the increment
            // below makes it 1 for d.
            charCount -= breakCharCount;
        } else if (IsSpace(c)) {
            // The word ended here, so a later break carries over only what follows this white
            // space.
            wordLength = 0;
            breakPos = i;
            breakCharCount = charCount;
            // Only the first white space of a run records the width.
            if (i == 0 || !IsSpace(buf[prevPos])) breakWidth = currentWidth;
        } else {
            wordLength += advance;
        }

        prevPos = i;
        charCount += 1;
    }

    const float remaining = m_lineLength - currentWidth;
    // The last line of justified text stays left-aligned.
    if (m_alignment == ALIGN_JUSTIFY) {
        // OutputWrapped reads the alignment from the member, so it is switched for this one call
        // and then put back.
        m_alignment = ALIGN_LEFT;
        OutputWrapped(buf + lineStart, -1, position, renderMode, remaining, bounds);
        m_alignment = ALIGN_JUSTIFY;
    } else {
        OutputWrapped(buf + lineStart, -1, position, renderMode, remaining, bounds);
    }
}

void FTSimpleLayoutImpl::OutputWrapped(const wchar_t* buf, const int len, FTPoint position, int renderMode,
                                       const float remaining, FTBBox* bounds) {
    float distributeWidth = 0.0f;
    // With 40 remaining, a centred line starts at x = 20 and a right-aligned one at 40; a
    // justified line starts at 0 and has the 40 to spread over its gaps.
    switch (m_alignment) {
        case ALIGN_LEFT:
            m_pen.X(0);
            break;
        case ALIGN_CENTER:
            m_pen.X(remaining * 0.5f);
            break;
        case ALIGN_RIGHT:
            m_pen.X(remaining);
            break;
        case ALIGN_JUSTIFY:
            m_pen.X(0);
            distributeWidth = remaining;
            break;
        default:
            break;
    }

    if (bounds) {
        // len is the index of the line's last character, so the line holds len + 1.
        FTBBox temp = m_currentFont->BBox(buf, len < 0 ? -1 : len + 1, FTPoint(), FTPoint());
        temp += m_pen;
        // Measuring does not space the words out, so the justified width is added to the box as a
        // whole.
        temp.SetUpper(temp.Upper() + FTPoint(distributeWidth, 0, 0));
        if (bounds->IsValid())
            *bounds |= temp;
        else
            *bounds = temp;
    } else {
        RenderSpace(buf, len, position, renderMode, distributeWidth);
    }
}

void FTSimpleLayoutImpl::RenderSpace(const char* string, const int len, FTPoint position, int renderMode,
                                     const float extraSpace) {
    const std::wstring text = Decode(string);
    RenderSpace(text.c_str(), len, position, renderMode, extraSpace);
}

void FTSimpleLayoutImpl::RenderSpace(const wchar_t* string, const int len, FTPoint, int renderMode,
                                     const float extraSpace) {
    if (!m_currentFont || !string) return;
    // The index is inclusive, so len = 2 covers three characters; the terminating zero can end the
    // line earlier.
    auto inLine = [&](int i) { return string[i] != 0 && (len < 0 || i <= len); };

    float space = 0.0f;
    if (extraSpace > 0.0f) {
        // A block counts where a word follows it, so trailing white space gets no share: with 40
        // extra, "a b  c " has two blocks that get 20 each.
        int numSpaces = 0;
        for (int i = 1; inLine(i); ++i)
            if (!IsSpace(string[i]) && IsSpace(string[i - 1])) ++numSpaces;
        // Without a space block there is nothing to spread the width over.
        if (numSpaces > 0) space = extraSpace / static_cast<float>(numSpaces);
    }

    for (int i = 0; inLine(i); ++i) {
        // The same test as in the count above, so the shares handed out add up to extraSpace.
        if (i > 0 && !IsSpace(string[i]) && IsSpace(string[i - 1])) m_pen.X(m_pen.X() + space);
        m_pen = m_currentFont->Render(string + i, 1, m_pen, FTPoint(), renderMode);
    }
}
