// The workspace's cut and filters with the address space capped, as
// `ulimit -v` caps it on a shared machine, on as many threads as a
// many-core machine runs.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QResizeEvent>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "AddressSpaceCap.h"
#include "ScribbleView.h"
#include "ShowImageView.h"
#include "WidgetFixture.h"
#include "WorkerThreads.h"
#include "WorkspaceFixture.h"

using namespace workspace_test;

namespace {

bool toldOfMemory(const NotificationLog& log) {
    for (const std::string& word : log.words())
        if (word.rfind("status:", 0) == 0 && word.find("memory") != std::string::npos)
            return true;
    return false;
}

// A result was shown and the requests ended without a word of failure.
bool shownAndEnded(const NotificationLog& log) {
    const std::vector<std::string> words = log.words();
    return std::find(words.begin(), words.end(), workspace_notifications::kDisplayMattImage) != words.end() &&
           !words.empty() && words.back() == "status:";
}

void drain(ScribbleView& surface) {
    for (int i = 0; i < 4; ++i) {
        surface.waitUntilWorkerDrained();
        QCoreApplication::processEvents();
    }
}

// A photo cut and its cut-out filtered with the address space capped at
// what the process maps and, in turn, 8 MB to 400 MB more: each cut ends
// with its cut-out or says that memory ran short; each filter is shown and
// kept for the save, or says so and is neither; the program goes on, and
// with the cap lifted the next cut and filter work.
// Run in a child: 0 when all holds.
int cutAndFilterUnderCaps(const QTemporaryDir& dir, int matteAlgorithm) {
    velmora::test::guiApplication();
    ShowImageView view;
    view.resize(800, 600);
    QResizeEvent resized(QSize(800, 600), QSize());
    QCoreApplication::sendEvent(&view, &resized);
    ScribbleView surface;
    surface.resize(800, 600);
    surface.setShowImageView(&view);
    view.setScribbleView(&surface);
    const QString photo = dir.filePath(QStringLiteral("photo.png"));
    if (!discPhoto(2400, 1600).save(photo) || surface.importImage(photo) != 0)
        return 2;
    surface.setMatteAlgorithm(matteAlgorithm);
    surface.setVelmoraMode(1);
    address_cap::raiseParallelThreads(32);
    startWorkerThreads();  // as the application does at start-up

    NotificationLog log;
    struct Ending {
        bool cut, cutTold, filtered, filterTold;
    };
    auto cutAndFilter = [&](long long extra) {
        Ending e{};
        log.clear();
        {
            std::unique_ptr<address_cap::Cap> cap;
            if (extra > 0)
                cap = std::make_unique<address_cap::Cap>(extra);
            surface.cutWithScribble();
            drain(surface);
            e.cut = shownAndEnded(log) && view.hasForeground();
            e.cutTold = toldOfMemory(log);
            log.clear();
            view.filterPopBtnForeground()->setCurrentIndex(0);
            view.onForegroundFilter();
            view.filterPopBtnForeground()->setCurrentIndex(2);  // Gaussian Blur
            view.onForegroundFilter();
            // Shown and kept for the save, or told and neither.
            const FilterRecords kept = view.foregroundFiltersInfo();
            e.filtered = view.currentForegroundFilterIndex() == 2 && kept.size() == 1 && kept[0].filterIndex == 1;
            e.filterTold = toldOfMemory(log) && view.currentForegroundFilterIndex() != 2 && kept.empty();
        }
        std::fprintf(stderr, "%lld MB more: cut %s, filter %s\n", extra >> 20,
                     e.cut ? "made" : (e.cutTold ? "told" : "neither"),
                     e.filtered ? "shown" : (e.filterTold ? "told" : "neither"));
        return e;
    };
    for (long long megabytes : {8, 16, 32, 64, 128, 256, 400}) {
        const Ending e = cutAndFilter(megabytes << 20);
        if (!(e.cut || e.cutTold) || !(e.filtered || e.filterTold || !view.hasForeground()))
            return 3;
    }
    const Ending free = cutAndFilter(0);
    if (!free.cut || !free.filtered)
        return 4;
    std::fprintf(stderr, "the window goes on\n");
    return 0;
}

class CappedWork : public ::testing::TestWithParam<int> {};

TEST_P(CappedWork, ACutAndAFilterChangeAreMadeOrTold) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers map more address space than a cap leaves";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    EXPECT_EXIT(std::exit(cutAndFilterUnderCaps(dir, GetParam())), ::testing::ExitedWithCode(0),
                "the window goes on");
}

INSTANTIATE_TEST_SUITE_P(MatteAlgorithms, CappedWork, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param == 0 ? "Shared" : "Knn"; });

}  // namespace
