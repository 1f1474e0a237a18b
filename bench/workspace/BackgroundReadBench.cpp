// The main thread's part in a 108-megapixel background image (a generated
// 12000 x 9000 JPEG) chosen with "Image...", as the window lives it: the view
// runs on the main thread, whose events are processed until the background
// shows. Each case times every call the main thread makes into the window
// (the choice itself and each round of events) and reports the longest one,
// the window's longest freeze (hold_ms), and their sum (main_ms), for the
// phase the case is about:
//   arg 0, choosing: from the choice until the big background shows; also
//          the peak resident memory it adds (peak_MiB);
//   arg 1, replacing: a small image chosen while the big one is read, until
//          the small one shows;
//   arg 2, leaving: Transparent chosen while the big one is read, then a
//          small image, until it shows.
// The second arg is how long after the big one's choice the window's events
// ran before: 300 ms finds its reader decoding, 1000 ms later on.
// shown_ms is the wall time of the phase. Target: no hold over 250 ms; a run
// that misses it ends with an error.
//
// BM_BackgroundReplacedWhileRead: the big one chosen, and while its reader
// makes the picture's memory present (the process has grown by 64 MiB)
// another of 108 megapixels (9000 x 12000) read in its place, as the
// window's timer starts it: how long that call held the window, at the
// median of the runs (replace_ms; target under 100 ms, a miss ends with an
// error) and at their worst. Each run comes after a rest of 3 s, which lets
// the memory freed before go back to a virtual machine's host, as it does
// between a user's choices; and other threads hold the stacks glibc keeps
// from ended threads, as the program's busy workers do, so that a thread
// started then maps a stack of its own.

#include <QApplication>
#include <QResizeEvent>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "CIRender.h"
#include "NotificationCenter.h"
#include "ScribbleSurfaceLink.h"
#include "ShowImageView.h"
#include "WorkspaceBenchSupport.h"

namespace {

using workspace_bench::application;
using workspace_bench::generatedPhoto;
using workspace_bench::peakResidentMiB;
using workspace_bench::residentMiB;
using workspace_bench::resetPeakResident;
using Clock = std::chrono::steady_clock;

constexpr double kHoldTargetMs = 250.0;
constexpr double kReplaceTargetMs = 100.0;

// A photo is open, as far as the result view asks.
class OpenPhoto : public ScribbleSurfaceLink {
public:
    float getCanvasScale() const override { return 1.0f; }
    QString getImageFilePath() const override { return QStringLiteral("photo.jpg"); }
    QString imageFileOriginalPath() const override { return {}; }
    std::shared_ptr<const FullSizeCutOut> fullSizeCutOut() const override { return nullptr; }
    int imageOriginalWidth() const override { return 0; }
    int imageOriginalHeight() const override { return 0; }
    int imageHeight() const override { return 0; }
    QWidget* surfaceWidget() override { return nullptr; }
    std::shared_ptr<const void> photoFiles() const override { return nullptr; }
};

QTemporaryDir& folder() {
    static QTemporaryDir dir;
    return dir;
}

const QString& bigImage() {
    static const QString path = generatedPhoto(folder().path() + "/big.jpg", 12000, 9000);
    return path;
}

const QString& tallImage() {
    static const QString path = generatedPhoto(folder().path() + "/tall.jpg", 9000, 12000);
    return path;
}

const QString& smallImage() {
    static const QString path = generatedPhoto(folder().path() + "/small.jpg", 1200, 800);
    return path;
}

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The main thread's calls into the window, timed.
struct MainThread {
    double longest = 0.0, total = 0.0;

    void run(const std::function<void()>& call) {
        const auto start = Clock::now();
        call();
        const double ms = msSince(start);
        longest = std::max(longest, ms);
        total += ms;
    }
    // Events are processed as the window's loop does, until done holds.
    void until(const std::function<bool()>& done) {
        while (!done()) {
            run([] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Events for a while (a read gets going meanwhile).
    void during(double ms) {
        const auto start = Clock::now();
        until([&] { return msSince(start) >= ms; });
    }
};

// The result view as the window has it once a photo was opened; shows(size)
// tells when a background of that working size has come in.
struct ResultWindow {
    OpenPhoto photo;
    ShowImageView view;
    bool statusCleared = false;

    ResultWindow() {
        readPooledImage(smallImage());
        view.resize(800, 600);
        QResizeEvent resized(QSize(800, 600), QSize());
        QCoreApplication::sendEvent(&view, &resized);
        view.setScribbleView(&photo);
        // The status line empties once a background has come in (or is no longer read).
        velmora::NotificationCenter::defaultCenter().addObserver(
            &view, QStringLiteral("refreshInfoStatus"), nullptr, [this](const velmora::Notification& n) {
                statusCleared = n.userInfo.value(QStringLiteral("object")).toString().isEmpty();
            });
    }
    ~ResultWindow() { velmora::NotificationCenter::defaultCenter().removeObserver(&view); }

    std::function<bool()> shows(QSizeF source) {
        return [this, source] { return statusCleared && view.bgImageRect().size() == source; };
    }
};

// While it lives, threads that hold every stack glibc keeps for reuse (up
// to 40 MiB of them).
class StackHolders {
public:
    StackHolders() {
        const std::shared_future<void> released = m_release.get_future().share();
        for (int i = 0; i < 8; ++i)
            m_threads.emplace_back([released] { released.wait(); });
    }
    ~StackHolders() {
        m_release.set_value();
        for (std::thread& t : m_threads)
            t.join();
    }

private:
    std::promise<void> m_release;
    std::vector<std::thread> m_threads;
};

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void BM_BackgroundImageRead(benchmark::State& state) {
    application();
    const int which = int(state.range(0));
    bigImage();
    ResultWindow window;
    ShowImageView& view = window.view;
    bool& statusCleared = window.statusCleared;
    auto shows = [&](QSizeF source) { return window.shows(source); };
    const QSizeF big(1472, 1104), small(1200, 800);

    double longest = 0.0, total = 0.0, wall = 0.0, peak = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        // From transparency, with every earlier read ended.
        view.onTransparentBackground();
        MainThread idle;
        idle.during(3000);
        state.ResumeTiming();

        MainThread main;
        Clock::time_point start;
        const double before = residentMiB();
        resetPeakResident();
        statusCleared = false;
        if (which == 0) {
            start = Clock::now();
            main.run([&] { view.setBackgroundImageFile(bigImage()); });
            main.until(shows(big));
            peak = std::max(peak, peakResidentMiB() - before);
        } else {
            MainThread choosing;
            choosing.run([&] { view.setBackgroundImageFile(bigImage()); });
            choosing.during(double(state.range(1)));  // the big one is being read
            start = Clock::now();
            if (which == 2)
                main.run([&] { view.onTransparentBackground(); });
            statusCleared = false;
            main.run([&] { view.setBackgroundImageFile(smallImage()); });
            main.until(shows(small));
        }
        wall += msSince(start);
        longest = std::max(longest, main.longest);
        total += main.total;
    }
    const double n = double(state.iterations());
    state.counters["hold_ms"] = longest;
    state.counters["main_ms"] = total / n;
    state.counters["shown_ms"] = wall / n;
    if (which == 0)
        state.counters["peak_MiB"] = peak;
    const char* names[] = {"choosing", "replacing", "leaving"};
    std::printf("%s", names[which]);
    if (which > 0)
        std::printf(" %d ms on", int(state.range(1)));
    std::printf(": longest hold %.0f ms, main thread %.0f ms, shown after %.0f ms", longest, total / n, wall / n);
    if (which == 0)
        std::printf(", peak %.0f MiB more", peak);
    std::printf("\n");
    if (longest > kHoldTargetMs)
        state.SkipWithError("the window was held longer than the target");
}

BENCHMARK(BM_BackgroundImageRead)
    ->ArgNames({"case", "after_ms"})
    ->Args({0, 0})
    ->Args({1, 300})
    ->Args({1, 1000})
    ->Args({2, 300})
    ->Args({2, 1000})
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_BackgroundReplacedWhileRead(benchmark::State& state) {
    application();
    bigImage();
    tallImage();
    ResultWindow window;
    const QSizeF tall(1104, 1472);
    std::vector<double> calls;
    for (auto _ : state) {
        state.PauseTiming();
        window.view.onTransparentBackground();
        MainThread idle;
        idle.during(3000);  // every earlier read ends, and the memory rests
        window.view.endBackgroundReads();  // their stacks too, before the holders take them
        StackHolders busy;
        state.ResumeTiming();

        MainThread main;
        const double before = residentMiB();
        const auto chosen = Clock::now();
        main.run([&] { window.view.setBackgroundImageFile(bigImage()); });
        main.until([&] { return residentMiB() - before >= 64.0 || msSince(chosen) > 5000.0; });
        window.statusCleared = false;
        MainThread replacing;
        replacing.run([&] { window.view.dealOpenBgImage(tallImage(), nullptr, true); });
        main.until(window.shows(tall));
        calls.push_back(replacing.longest);
    }
    const double middle = median(calls), worst = *std::max_element(calls.begin(), calls.end());
    state.counters["replace_ms"] = middle;
    state.counters["worst_replace_ms"] = worst;
    std::printf("replacing a 108-megapixel background being read: %.1f ms at the median, %.1f ms at worst\n", middle,
                worst);
    if (middle >= kReplaceTargetMs)
        state.SkipWithError("replacing the background held the window longer than the target");
}

BENCHMARK(BM_BackgroundReplacedWhileRead)->Iterations(9)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
