/*
 * Checks how posted notifications reach the handlers registered with a NotificationCenter. A
 * registration ties an observer's address to a name and a sender, and a post runs the handlers
 * whose filters match, on the posting thread, before it returns. The observer's address is also
 * the key for removal, with or without a name to narrow it. Each test has a center of its own, so
 * no registration carries over.
 */
#include <gtest/gtest.h>

#include <thread>

#include "NotificationCenter.h"

using velmora::Notification;
using velmora::NotificationCenter;

TEST(NotificationCenter, FiltersByNameAndSender) {
    NotificationCenter center;
    int senderA, senderB;
    std::vector<std::string> seen;
    center.addObserver(&seen, "openImage", &senderA,
                       [&](const Notification& n) { seen.push_back("named:" + n.userInfo["path"].toString().toStdString()); });
    center.addObserver(&seen, QString(), nullptr, [&](const Notification& n) { seen.push_back("any:" + n.name.toStdString()); });
    center.post("openImage", &senderA, {{"path", "a.png"}});
    center.post("openImage", &senderB, {{"path", "b.png"}});
    center.post("refreshInfoStatus", &senderA);
    // The post from senderB passes only the handler without filters, so b.png never gives a named
    // entry.
    EXPECT_EQ(seen, (std::vector<std::string>{"named:a.png", "any:openImage", "any:openImage",
                                              "any:refreshInfoStatus"}));
}

TEST(NotificationCenter, DeliversOnThePostingThreadAndAllowsRemovalInsideAHandler) {
    NotificationCenter center;
    std::thread::id handlerThread;
    int calls = 0;
    int observer;
    center.addObserver(&observer, "displayMattImage", nullptr, [&](const Notification&) {
        handlerThread = std::this_thread::get_id();
        ++calls;
        center.removeObserver(&observer);  // must not deadlock
    });
    std::thread worker([&] { center.post("displayMattImage"); });
    // The id is read before join(), after which the thread object no longer has one.
    const auto workerId = worker.get_id();
    worker.join();
    EXPECT_EQ(handlerThread, workerId);
    center.post("displayMattImage");
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(center.observerCount(), 0);
}

TEST(NotificationCenter, RemovesOneNameOnly) {
    NotificationCenter center;
    int observer, calls = 0;
    center.addObserver(&observer, "a", nullptr, [&](const Notification&) { ++calls; });
    center.addObserver(&observer, "b", nullptr, [&](const Notification&) { ++calls; });
    center.removeObserver(&observer, "a");
    center.post("a");
    center.post("b");
    EXPECT_EQ(calls, 1);
}
