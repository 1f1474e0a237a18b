/*
 * Writes a text format and a filter chain as key=value tokens and reads them back. Writers and
 * readers are tied together by token order alone: the keys are written but not compared on
 * reading, so a change of order on one side needs the same change on the other. The two decoders
 * treat bad input differently. The text format keeps whatever fields could be read, while the
 * filter chain is checked against the CImageFilterInfo catalogue and taken whole or not at all.
 */
#include "SerialFormats.h"

#include <cassert>
#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

// The trailing space ends the token, so pieces built separately can be joined without a separator.
void AppendToken(std::string& out, const char* key, const std::string& value) {
    out += key;
    out += '=';
    out += value;
    out += ' ';
}

// A 64-bit number needs at most 20 characters with its sign, so the buffer cannot run out.
// to_chars writes no NUL, hence the length taken from result.ptr.
std::string IntText(long long value) {
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), value);
    return std::string(buffer, result.ptr);
}

// Six decimals, as printf's %f in the C locale.
std::string FloatText(float value) {
    // The largest float has 39 digits before the point; with sign, point and six decimals that is
    // 47 characters, well within the buffer. Values too small for six decimals, such as 0.0000001,
    // are written as zero.
    char buffer[128];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), static_cast<double>(value),
                                std::chars_format::fixed, 6);
    if (result.ec != std::errc()) return "0.000000";
    return std::string(buffer, result.ptr);
}

// Splits at whitespace; readers take the tokens in order.
class CTokenReader {
public:
    // Keeps a reference, not a copy, so the text must outlive the reader.
    explicit CTokenReader(const std::string& text) : m_text(text) {}

    // The part after the first '=' of the next token; false when no token is left.
    bool Next(std::string& value, bool& hasValue) {
        while (m_pos < m_text.size() && IsSpace(m_text[m_pos])) ++m_pos;
        if (m_pos >= m_text.size()) return false;
        size_t end = m_pos;
        while (end < m_text.size() && !IsSpace(m_text[end])) ++end;
        // find searches the whole rest of the text, so the test against end keeps a later token's
        // '=' from counting for this one. For "a b=1" the first token has no value. "a=b=c" gives
        // "b=c", and "a=" gives an empty value with hasValue true.
        size_t eq = m_text.find('=', m_pos);
        hasValue = eq != std::string::npos && eq < end;
        value = hasValue ? m_text.substr(eq + 1, end - eq - 1) : std::string();
        m_pos = end;
        return true;
    }

private:
    static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

    const std::string& m_text;
    size_t m_pos = 0;
};

// Leading digits of the text as a 64-bit integer (a sign allowed), as %d reads.
bool ParseInteger(const std::string& text, long long& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    // from_chars accepts a minus sign but no plus, so a plus is stepped over here. Characters
    // after the digits are ignored: "12abc" reads as 12. A number beyond 64 bits fails.
    if (first != last && *first == '+') ++first;
    auto result = std::from_chars(first, last, value);
    return result.ec == std::errc() && result.ptr != first;
}

// Integers and colours keep their low 32 bits, so 4278190335 and -16776961
// read back as the same colour.
bool ParseInt32(const std::string& text, int& value) {
    long long wide;
    if (!ParseInteger(text, wide)) return false;
    // Going through unsigned types drops the high bits in a defined way: 4278190335 is 0xFF0000FF
    // and becomes -16776961. On failure value is left untouched, which the format decoder relies
    // on.
    value = static_cast<int>(static_cast<uint32_t>(static_cast<unsigned long long>(wide)));
    return true;
}

bool ParseUnsigned(const std::string& text, unsigned& value) {
    int v;
    if (!ParseInt32(text, v)) return false;
    value = static_cast<unsigned>(v);
    return true;
}

bool ParseFloat(const std::string& text, float& value) {
    const char* first = text.data();
    const char* last = first + text.size();
    if (first != last && *first == '+') ++first;
    // Parsed into a local first, so an unreadable or out-of-range number leaves the caller's value
    // as it was.
    float v;
    auto result = std::from_chars(first, last, v);
    if (result.ec != std::errc() || result.ptr == first) return false;
    value = v;
    return true;
}

std::string SerialStringVariable(const UNI_VARIABLE& v) {
    std::string out;
    AppendToken(out, "ParaType", IntText(v.nType));
    // strnlen bounds the read in case the name fills its array without a NUL.
    std::string name(v.szName, strnlen(v.szName, sizeof(v.szName)));
    switch (v.nType) {
        case VARIABLE_TYPE_INT:
            AppendToken(out, name.c_str(), IntText(v.Value.nValue));
            break;
        case VARIABLE_TYPE_FLOAT:
            AppendToken(out, name.c_str(), FloatText(v.Value.fValue));
            break;
        case VARIABLE_TYPE_TEXT:
        case VARIABLE_TYPE_TEXT2:
            AppendToken(out, name.c_str(), std::string(v.Value.szValue, strnlen(v.Value.szValue, sizeof(v.Value.szValue))));
            break;
        case VARIABLE_TYPE_RGBA:
        case VARIABLE_TYPE_RGB:
            AppendToken(out, name.c_str(), IntText(v.Value.uColor));
            break;
        default:
            assert(false && "SerialStringVariable");
            // The reader refuses this type, so the chain stays recognisably unreadable.
            AppendToken(out, name.c_str(), IntText(v.Value.nValue));
            break;
    }
    return out;
}

}  // namespace

// Writes twenty tokens in the order of the fields table in DecodeStringToDrawingTextFormat. The
// last one is written by hand because it carries no trailing space. A null format gives an empty
// string.
std::string SerialStringDrawingTextFormat(const DRAWING_TEXT_FORMAT* f) {
    std::string out;
    if (!f) return out;
    AppendToken(out, "FontColor", IntText(f->FontColor));
    AppendToken(out, "EdgeColor", IntText(f->EdgeColor));
    AppendToken(out, "TxtMode", IntText(f->TxtMode));
    AppendToken(out, "Spacing", FloatText(f->Spacing));
    AppendToken(out, "BPx0", FloatText(f->BPx0));
    AppendToken(out, "BPy0", FloatText(f->BPy0));
    AppendToken(out, "BPx1", FloatText(f->BPx1));
    AppendToken(out, "BPy1", FloatText(f->BPy1));
    AppendToken(out, "BPx2", FloatText(f->BPx2));
    AppendToken(out, "BPy2", FloatText(f->BPy2));
    AppendToken(out, "BPx3", FloatText(f->BPx3));
    AppendToken(out, "BPy3", FloatText(f->BPy3));
    AppendToken(out, "bEdge", IntText(f->bEdge));
    AppendToken(out, "bEFilled", IntText(f->bEFilled));
    AppendToken(out, "EScale", FloatText(f->EScale));
    AppendToken(out, "EWidth", FloatText(f->EWidth));
    AppendToken(out, "Align", IntText(f->Align));
    AppendToken(out, "LineW", IntText(f->LineW));
    AppendToken(out, "LineS", FloatText(f->LineS));
    out += "TextStyleIndex=";
    out += IntText(f->TextStyleIndex);
    return out;
}

int DecodeStringToDrawingTextFormat(const std::string& text, DRAWING_TEXT_FORMAT* f) {
    if (!f) return 0;
    enum Kind { U, I, F };
    struct Field {
        Kind kind;
        void* target;
    };
    // The position in this table is the position of the token in the text. The targets are
    // untyped, so each kind must match the real type of its member; a wrong kind would write
    // through a pointer of the wrong type.
    const Field fields[20] = {
        {U, &f->FontColor}, {U, &f->EdgeColor}, {I, &f->TxtMode}, {F, &f->Spacing},  {F, &f->BPx0},
        {F, &f->BPy0},      {F, &f->BPx1},      {F, &f->BPy1},    {F, &f->BPx2},     {F, &f->BPy2},
        {F, &f->BPx3},      {F, &f->BPy3},      {I, &f->bEdge},   {I, &f->bEFilled}, {F, &f->EScale},
        {F, &f->EWidth},    {I, &f->Align},     {I, &f->LineW},   {F, &f->LineS},    {I, &f->TextStyleIndex},
    };
    CTokenReader reader(text);
    std::string value;
    bool hasValue = false;
    for (const Field& field : fields) {
        if (!reader.Next(value, hasValue)) break;
        // A token without '=' still uses up its position, so later fields stay aligned. For
        // "FontColor=255 EdgeColor=abc TxtMode=2", FontColor becomes 255, EdgeColor keeps its
        // value, TxtMode becomes 2 and the rest are unchanged.
        if (!hasValue) continue;
        switch (field.kind) {
            case U: ParseUnsigned(value, *static_cast<unsigned*>(field.target)); break;
            case I: ParseInt32(value, *static_cast<int*>(field.target)); break;
            case F: ParseFloat(value, *static_cast<float*>(field.target)); break;
        }
    }
    return 0;
}

std::string SerialStringAlgorithms(const std::vector<_structAlgorithmItem>& algorithms) {
    std::string out;
    // Counts precede the items they count, because the reader has no other mark for where a filter
    // or its parameters end. An empty chain is written as "FiltersCount=0 ".
    AppendToken(out, "FiltersCount", IntText(static_cast<long long>(algorithms.size())));
    for (const _structAlgorithmItem& item : algorithms) {
        AppendToken(out, "nAlgorithm", IntText(item.nAlgorithm));
        AppendToken(out, "Name", item.Name);
        AppendToken(out, "Type", IntText(item.Type));
        AppendToken(out, "ParamsCount", IntText(static_cast<long long>(item.vectorParam.size())));
        for (const UNI_VARIABLE& v : item.vectorParam) out += SerialStringVariable(v);
    }
    return out;
}

int DecodeStringToAlgorithms(const std::string& text, std::vector<_structAlgorithmItem>& algorithms) {
    const CImageFilterInfo* catalogue = CImageFilterInfo::GetImageFilterInfoInstance();
    CTokenReader reader(text);
    std::string value;
    bool hasValue = false;
    // Fails alike for a missing token, a token without '=' and an unreadable number.
    auto nextInt = [&](int& out) { return reader.Next(value, hasValue) && hasValue && ParseInt32(value, out); };

    long long count = 0;
    // A count that is missing, unreadable, zero or negative ends here with 0 and nothing appended.
    if (!reader.Next(value, hasValue) || !hasValue || !ParseInteger(value, count) || count <= 0) return 0;

    std::vector<_structAlgorithmItem> decoded;
    // The count comes from the text, so nothing is reserved from it; a count larger than the
    // filters present runs out of tokens and returns -1.
    for (long long n = 0; n < count; ++n) {
        _structAlgorithmItem item;
        int paramCount = 0;
        if (!nextInt(item.nAlgorithm)) return -1;
        if (!reader.Next(value, hasValue) || !hasValue || value.empty()) return -1;
        item.Name = value;
        if (!nextInt(item.Type) || !nextInt(paramCount)) return -1;

        int index = -1;
        int algorithm = catalogue->GetAlgorithmFromName(item.Name, index);
        // The name picks the catalogue entry, and the stored id and parameter count must agree
        // with it. This comes before the loop below, which uses paramCount to index the entry's
        // parameters.
        if (algorithm < 0 || algorithm != item.nAlgorithm || paramCount != catalogue->GetParamCount(index))
            return -1;
        const _structAlgorithmItem* entry = catalogue->GetItemAt(index);
        for (int p = 0; p < paramCount; ++p) {
            // Starts from a copy of the catalogue's parameter, so its name and other descriptions
            // come from there and just the value is replaced.
            UNI_VARIABLE v = entry->vectorParam[p];
            int type = 0;
            // The type decides which member of Value is written, so it must equal the catalogue's
            // type before anything is parsed.
            if (!nextInt(type) || type != v.nType) return -1;
            if (!reader.Next(value, hasValue) || !hasValue) return -1;
            bool read = false;
            switch (type) {
                case VARIABLE_TYPE_INT:
                case VARIABLE_TYPE_RGBA:
                case VARIABLE_TYPE_RGB:
                    // Colours are read through nValue though the writer takes them from uColor, so
                    // the two must share storage for a colour to come back.
                    read = ParseInt32(value, v.Value.nValue);
                    break;
                case VARIABLE_TYPE_FLOAT:
                    read = ParseFloat(value, v.Value.fValue);
                    break;
                case VARIABLE_TYPE_TEXT:
                case VARIABLE_TYPE_TEXT2: {
                    // Texts longer than the value holds are cut, never overrun.
                    memset(v.Value.szValue, 0, sizeof(v.Value.szValue));
                    size_t bytes = std::min(value.size(), sizeof(v.Value.szValue) - 1);
                    memcpy(v.Value.szValue, value.data(), bytes);
                    read = !value.empty();
                    break;
                }
                default:
                    read = false;
                    break;
            }
            if (!read) return -1;
            item.vectorParam.push_back(v);
        }
        decoded.push_back(std::move(item));
    }
    // Reached only when every filter was decoded, so a failure halfway leaves the caller's list as
    // it was. Filters already in the list stay in front.
    for (_structAlgorithmItem& item : decoded) algorithms.push_back(std::move(item));
    return 0;
}
