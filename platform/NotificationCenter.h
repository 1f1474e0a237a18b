#pragma once
#include <QString>
#include <QVariantMap>

#include <functional>
#include <mutex>
#include <vector>

namespace velmora {

struct Notification {
    QString name;
    const void* object = nullptr;  // the sender, compared by identity only
    QVariantMap userInfo;
};

// Notifications between views. Delivery is synchronous on the posting
// thread, as the views expect: a handler posted from a worker starts on that
// worker and decides itself what to hand to the main thread.
class NotificationCenter {
public:
    using Handler = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();

    // observer identifies the registration for removal; name empty means every
    // name; sender null means every sender.
    void addObserver(const void* observer, const QString& name, const void* sender, Handler handler);
    void removeObserver(const void* observer);
    void removeObserver(const void* observer, const QString& name);

    void post(const Notification& notification) const;
    void post(const QString& name, const void* object = nullptr, const QVariantMap& userInfo = {}) const;

    int observerCount() const;

private:
    struct Entry {
        const void* observer;
        QString name;
        const void* sender;
        std::shared_ptr<Handler> handler;
    };
    mutable std::mutex m_mutex;
    std::vector<Entry> m_entries;
};

}  // namespace velmora
