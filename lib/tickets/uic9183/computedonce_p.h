#pragma once

#include <atomic>
#include <mutex>
#include <optional>

namespace Trivaro::Internal {

/// A value computed on first use, by whichever thread asks first; later reads take no lock.
/// Not std::call_once: glibc's makes a futex system call after every first computation, which
/// costs more than most of the values kept here.
template <typename T>
class ComputedOnce
{
public:
    template <typename Compute>
    const T &get(Compute compute) const
    {
        if (!m_ready.load(std::memory_order_acquire)) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (!m_ready.load(std::memory_order_relaxed)) {
                m_value.emplace(compute());
                m_ready.store(true, std::memory_order_release);
            }
        }
        return *m_value;
    }

    /// Forgets the value; only while no other thread reads it.
    void reset()
    {
        m_value.reset();
        m_ready.store(false, std::memory_order_relaxed);
    }

private:
    mutable std::atomic<bool> m_ready{false};
    mutable std::mutex m_mutex;
    mutable std::optional<T> m_value;
};

}
