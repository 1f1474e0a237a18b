/*
 * Keeps a list of registrations under a mutex and delivers each posted notification to those whose
 * name and sender match. Posting collects the matching handlers under the lock, then calls them in
 * registration order after letting it go.
 */
#include "NotificationCenter.h"

#include <algorithm>

namespace velmora {

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* observer, const QString& name, const void* sender,
                                     Handler handler) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The handler is shared so that post can hold on to it while its entry is removed. Duplicates
    // are not merged: registering twice means being called twice.
    m_entries.push_back({observer, name, sender, std::make_shared<Handler>(std::move(handler))});
}

void NotificationCenter::removeObserver(const void* observer) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) { return e.observer == observer; }),
                    m_entries.end());
}

void NotificationCenter::removeObserver(const void* observer, const QString& name) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [&](const Entry& e) { return e.observer == observer && e.name == name; }),
                    m_entries.end());
}

// Since the handlers are collected first, one removed during delivery is still called for this
// notification, and one added waits for the next. An observer must therefore outlive any post in
// progress on another thread, even after removeObserver returns.
void NotificationCenter::post(const Notification& notification) const {
    // Handlers run outside the lock so they may post, add or remove observers.
    std::vector<std::shared_ptr<Handler>> matching;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const Entry& e : m_entries) {
            if (!e.name.isEmpty() && e.name != notification.name) continue;
            if (e.sender && e.sender != notification.object) continue;
            matching.push_back(e.handler);
        }
    }
    for (const auto& handler : matching) (*handler)(notification);
}

void NotificationCenter::post(const QString& name, const void* object, const QVariantMap& userInfo) const {
    post(Notification{name, object, userInfo});
}

int NotificationCenter::observerCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return int(m_entries.size());
}

}  // namespace velmora
