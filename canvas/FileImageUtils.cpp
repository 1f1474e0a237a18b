/*
 * Decodes image files into a caller's RGBA buffer, finds resource files, reads, copies and deletes
 * files, sleeps, and turns UTF-8 into wide text. For an image, GetImageInfo settles the path, has
 * CCImage decode it and sends the pixels through resample, which blends source pixels by the
 * weights of makeTaps, before the row order is set. Resource names pass through the two
 * getFullPathForResource overloads, which yield a path just when it is a regular file. Failures
 * come back as -1 or an empty string, and CopyFile's counter is the one state kept between calls.
 */
#include "FileImageUtils.h"

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <thread>
#include <vector>

#include "ResourceRoot.h"
#include "platform/CCImage.h"

using namespace cocos2d;

namespace fs = std::filesystem;

namespace {

// Source taps of one output sample along one axis.
struct Taps {
    // Source index that weights[0] applies to; weights[k] belongs to first + k. The weights of one
    // output sample add up to 1 apart from rounding, so a flat area keeps its value.
    int first = 0;
    std::vector<float> weights;
};

// Box coverage when shrinking (each output sample averages the source span
// it covers), linear interpolation between sample centres when growing.
std::vector<Taps> makeTaps(int source, int target)
{
    std::vector<Taps> taps(static_cast<size_t>(target));
    const double scale = static_cast<double>(source) / target;
    for (int i = 0; i < target; ++i)
    {
        Taps& t = taps[static_cast<size_t>(i)];
        // A scale of exactly 1 lands here and gives each sample one tap of weight 1, so an axis
        // that keeps its size passes through unchanged while the other is scaled.
        if (scale >= 1.0)
        {
            const double begin = i * scale;
            const double end = (i + 1) * scale;
            const int first = static_cast<int>(std::floor(begin));
            // Shrinking 5 samples to 2 gives a scale of 2.5: output 0 covers 0 to 2.5, so first is
            // 0, last is 2 and the weights are 0.4, 0.4 and 0.2. The min keeps a rounding error in
            // end from reaching past the last source sample.
            const int last = std::min(source - 1, static_cast<int>(std::ceil(end)) - 1);
            t.first = first;
            for (int s = first; s <= last; ++s)
            {
                const double covered = std::min<double>(end, s + 1) - std::max<double>(begin, s);
                t.weights.push_back(static_cast<float>(std::max(0.0, covered) / scale));
            }
        }
        else
        {
            double centre = (i + 0.5) * scale - 0.5;
            // Growing 2 samples to 4 puts the first centre at -0.25 and the last at 1.25; clamping
            // them to 0 and 1 repeats the edge sample instead of indexing outside the row.
            centre = std::max(0.0, std::min(centre, static_cast<double>(source - 1)));
            const int first = std::min(static_cast<int>(std::floor(centre)), source - 1);
            const double frac = centre - first;
            t.first = first;
            t.weights.push_back(static_cast<float>(1.0 - frac));
            if (first + 1 < source)
            {
                t.weights.push_back(static_cast<float>(frac));
            }
        }
    }
    return taps;
}

// Resamples premultiplied RGBA (top row first) to width x height, top row first.
void resample(const unsigned char* src, int sw, int sh, unsigned char* dst, int dw, int dh)
{
    if (sw == dw && sh == dh)
    {
        std::memcpy(dst, src, static_cast<size_t>(sw) * sh * 4);
        return;
    }
    const std::vector<Taps> xt = makeTaps(sw, dw);
    const std::vector<Taps> yt = makeTaps(sh, dh);

    // Horizontal pass into floats, then the vertical pass.
    std::vector<float> rows(static_cast<size_t>(dw) * sh * 4);
    // This pass leaves rows at the new width but still the source height. Sums stay in floats so
    // that rounding happens once, after the vertical pass.
    for (int y = 0; y < sh; ++y)
    {
        const unsigned char* in = src + static_cast<size_t>(y) * sw * 4;
        float* out = rows.data() + static_cast<size_t>(y) * dw * 4;
        for (int x = 0; x < dw; ++x)
        {
            const Taps& t = xt[static_cast<size_t>(x)];
            float acc[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < t.weights.size(); ++k)
            {
                const unsigned char* p = in + static_cast<size_t>(t.first + static_cast<int>(k)) * 4;
                for (int c = 0; c < 4; ++c) acc[c] += t.weights[k] * p[c];
            }
            for (int c = 0; c < 4; ++c) out[x * 4 + c] = acc[c];
        }
    }
    for (int y = 0; y < dh; ++y)
    {
        const Taps& t = yt[static_cast<size_t>(y)];
        unsigned char* out = dst + static_cast<size_t>(y) * dw * 4;
        for (int x = 0; x < dw * 4; ++x)
        {
            float acc = 0.0f;
            for (size_t k = 0; k < t.weights.size(); ++k)
            {
                acc += t.weights[k] * rows[static_cast<size_t>(t.first + static_cast<int>(k)) * dw * 4 + x];
            }
            const float v = std::floor(acc + 0.5f);
            out[x] = static_cast<unsigned char>(v < 0.0f ? 0.0f : (v > 255.0f ? 255.0f : v));
        }
        // Rounding may leave a colour byte above its alpha; keep it premultiplied.
        for (int x = 0; x < dw; ++x)
        {
            unsigned char* p = out + x * 4;
            for (int c = 0; c < 3; ++c) p[c] = std::min(p[c], p[3]);
        }
    }
}

// Uses the error_code overload, so a missing or unreachable path gives false instead of an
// exception. Symbolic links are followed.
bool isRegularFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

}  // namespace

int GetImageInfo(const char* path, bool fromResource, int* width, int* height, unsigned char* buffer,
                 int layoutFlag)
{
    // Both byte orders give R, G, B, A in memory here.
    (void)layoutFlag;
    if (!path || !width || !height)
    {
        return -1;
    }
    const std::string file = fromResource ? getFullPathForResource(path) : std::string(path);
    if (file.empty())
    {
        return -1;
    }

    long long wantWidth = 0;
    long long wantHeight = 0;
    if (buffer)
    {
        wantWidth = *width;
        // Widened before taking the absolute value, because the lowest int has no positive int
        // counterpart; the range check below then refuses it.
        wantHeight = std::llabs(static_cast<long long>(*height));
        if (wantWidth <= 0 || wantHeight <= 0 || wantHeight > 0x7FFFFFFF)
        {
            return -1;
        }
    }

    CCImage* image = new CCImage();
    const bool loaded = image->initWithImageFileThreadSafe(file.c_str(), CCImage::kFmtPng) &&
                        image->getData() && image->getWidth() > 0 && image->getHeight() > 0;
    if (!loaded)
    {
        image->release();
        return -1;
    }
    const int sw = image->getWidth();
    const int sh = image->getHeight();
    // Without a buffer the call is a size query: width and height are written only here, after a
    // successful decode.
    if (!buffer)
    {
        *width = sw;
        *height = sh;
        image->release();
        return 0;
    }

    const int dw = static_cast<int>(wantWidth);
    const int dh = static_cast<int>(wantHeight);
    // The sign of the incoming height selects the row order, so it is read before the else branch
    // below overwrites it with the absolute value.
    const bool bottomFirst = *height > 0;
    resample(image->getData(), sw, sh, buffer, dw, dh);
    // The decoded pixels belong to the image, so it is released only once resample has read them.
    image->release();

    if (bottomFirst)
    {
        const size_t stride = static_cast<size_t>(dw) * 4;
        std::vector<unsigned char> row(stride);
        // Swaps rows from both ends inwards; with 5 rows it exchanges 0 with 4 and 1 with 3, and
        // row 2 stays where it is.
        for (int top = 0, bottom = dh - 1; top < bottom; ++top, --bottom)
        {
            unsigned char* a = buffer + static_cast<size_t>(top) * stride;
            unsigned char* b = buffer + static_cast<size_t>(bottom) * stride;
            std::memcpy(row.data(), a, stride);
            std::memcpy(a, b, stride);
            std::memcpy(b, row.data(), stride);
        }
    }
    else
    {
        *height = dh;
    }
    return 0;
}

std::string getFullPathForResource(const char* name)
{
    if (!name)
    {
        return std::string();
    }
    const std::string text(name);
    // Splits at the last dot, so "a.tar.gz" becomes "a.tar" and "gz". A name without a dot is
    // refused.
    const size_t dot = text.rfind('.');
    if (dot == std::string::npos)
    {
        return std::string();
    }
    const std::string base = text.substr(0, dot);
    const std::string extension = text.substr(dot + 1);
    // Longer parts cannot name a resource; refuse them rather than shorten
    // them into another name.
    if (base.size() > 255 || extension.size() > 127)
    {
        return std::string();
    }
    return getFullPathForResource(base.c_str(), extension.c_str());
}

std::string getFullPathForResource(const char* name, const char* extension)
{
    if (!name || !*name)
    {
        return std::string();
    }
    std::string file(name);
    // An empty extension adds no dot, so the name is looked up as it stands.
    if (extension && *extension)
    {
        file += ".";
        file += extension;
    }
    const std::string path = velmora::resourcePath(file);
    return isRegularFile(path) ? path : std::string();
}

std::string getContentOfFile(const char* path)
{
    if (!path || !isRegularFile(path))
    {
        return std::string();
    }
    std::ifstream in(path, std::ios::binary);
    if (!in)
    {
        return std::string();
    }
    std::ostringstream text;
    // Copies the bytes unchanged, as the stream is binary. An empty file yields the same empty
    // string as an unreadable one, so callers can't tell them apart by the result.
    text << in.rdbuf();
    return text.str();
}

int CopyFile(const char* source, const char* destination)
{
    if (!source || !destination || !*source || !*destination)
    {
        return -1;
    }
    std::error_code ec;
    if (!fs::exists(source, ec))
    {
        return -1;
    }
    // Copy beside the destination, then move it into place: a failed copy
    // never costs the old destination, and a file copied onto itself survives.
    static std::atomic<unsigned> s_counter{0};
    // The process id separates processes and the counter separates calls, giving names like
    // "b.txt.copy-4120-0". Being in the destination's folder normally keeps the rename within one
    // file system.
    const std::string temp = std::string(destination) + ".copy-" + std::to_string(getpid()) + "-" +
                             std::to_string(s_counter.fetch_add(1));
    fs::remove_all(temp, ec);
    ec.clear();
    fs::copy(source, temp, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    if (!ec)
    {
        // A file can't be renamed over a folder, so the folder is removed first, and only after
        // the copy has succeeded.
        if (fs::is_directory(destination, ec) && !fs::is_directory(temp, ec))
        {
            fs::remove_all(destination, ec);
        }
        ec.clear();
        fs::rename(temp, destination, ec);
        if (ec)
        {
            // Renaming a folder over an existing one needs that one gone first.
            std::error_code removed;
            fs::remove_all(destination, removed);
            ec.clear();
            fs::rename(temp, destination, ec);
        }
    }
    // Here ec holds either the error of the copy or that of the last rename tried. The clean-up
    // uses its own code, since its outcome doesn't change the result.
    if (ec)
    {
        std::error_code ignored;
        fs::remove_all(temp, ignored);
        return -1;
    }
    return 0;
}

void RemoveFile(const char* path)
{
    if (!path || !*path)
    {
        return;
    }
    std::error_code ec;
    // Deletes folders with their content, but removes a symbolic link itself and not its target. A
    // path that doesn't exist is no error.
    fs::remove_all(path, ec);
}

void MySleep(double seconds)
{
    // Zero, negative, NaN and infinite values return at once.
    if (seconds > 0.0 && std::isfinite(seconds))
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }
}

std::wstring UTF8toWchar(const std::string& text)
{
    std::wstring out;
    // Each input byte produces at most one wide character, so this reservation is enough.
    out.reserve(text.size());
    const unsigned char* s = reinterpret_cast<const unsigned char*>(text.data());
    const size_t n = text.size();
    size_t i = 0;
    while (i < n)
    {
        const unsigned char lead = s[i];
        int extra = 0;
        char32_t cp = 0;
        // Smallest code point that needs a sequence of this length; anything lower is an overlong
        // form. C0 80 decodes to 0, below 0x80, and so becomes U+FFFD.
        char32_t least = 0;
        if (lead < 0x80) { cp = lead; }
        else if ((lead & 0xE0) == 0xC0) { cp = lead & 0x1F; extra = 1; least = 0x80; }
        else if ((lead & 0xF0) == 0xE0) { cp = lead & 0x0F; extra = 2; least = 0x800; }
        else if ((lead & 0xF8) == 0xF0) { cp = lead & 0x07; extra = 3; least = 0x10000; }
        else
        {
            out.push_back(L'\uFFFD');
            ++i;
            continue;
        }
        size_t j = 1;
        // Each continuation byte adds six bits: C3 A9 starts with 3 and becomes (3 << 6) | 0x29,
        // which is 0xE9.
        for (; j <= static_cast<size_t>(extra); ++j)
        {
            if (i + j >= n || (s[i + j] & 0xC0) != 0x80)
            {
                break;
            }
            cp = (cp << 6) | (s[i + j] & 0x3F);
        }
        // For E2 82 41 the loop stops with j at 2, so E2 82 becomes one U+FFFD and 41 is then read
        // as "A".
        if (j <= static_cast<size_t>(extra))
        {
            // Truncated sequence: one replacement, resume at the byte that broke it.
            out.push_back(L'\uFFFD');
            i += j;
            continue;
        }
        if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        {
            cp = 0xFFFD;
        }
        out.push_back(static_cast<wchar_t>(cp));
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

std::wstring UTF8toWchar(const char* text)
{
    // Reads up to the first NUL, whereas the std::string overload also converts NULs inside the
    // text. Null gives an empty string.
    return text ? UTF8toWchar(std::string(text)) : std::wstring();
}
