/*
 * Makes plain copies ahead of the run on one worker thread. The run's thread calls startAhead,
 * which queues batches of Job under m_mutex and starts the thread at the first job. The worker
 * copies one job at a time with the lock released and files the result in m_made. take drops
 * unbegun jobs up to the index, waits while that index is being copied, and returns its copy while
 * dropping older ones.
 */
#include "copy/copies_ahead.h"

#include "platform/files.h"

#include <algorithm>
#include <utility>

namespace copy {

CopiesAhead::CopiesAhead(int count, std::function<Wanted(int index)> wanted)
    : m_count(count), m_wanted(std::move(wanted)) {}

CopiesAhead::~CopiesAhead() {
    {
        std::lock_guard lock(m_mutex);
        // The thread finishes any copy in hand before it sees m_stopping; what m_made holds goes
        // with the object.
        m_stopping = true;
        m_jobs.clear();
    }
    m_jobCame.notify_all();
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void CopiesAhead::startAhead(int index) {
    // Asked for in batches, so that the thread is woken once a batch, not once a file.
    const int last = std::min(m_count - 1, index + Depth);
    // Batches: with Depth 64, index 0 asks 1..64; indexes 1..31 return here, and index 32 asks
    // 65..96.
    if (last <= m_asked || m_asked - index > Depth / 2) {
        return;
    }
    std::deque<Job> jobs;
    for (int next = std::max(m_asked + 1, index + 1); next <= last; ++next) {
        Wanted wanted = m_wanted(next);
        if (!wanted.source.empty()) {
            jobs.push_back({next, std::move(wanted)});
        }
    }
    m_asked = last;
    if (jobs.empty()) {
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        for (Job& job : jobs) {
            m_jobs.push_back(std::move(job));
        }
        if (!m_thread.joinable()) {
            m_thread = std::thread([this] { work(); });
        }
    }
    m_jobCame.notify_one();
}

platform::CopyAhead CopiesAhead::take(int index) {
    std::unique_lock lock(m_mutex);
    while (!m_jobs.empty() && m_jobs.front().index <= index) {
        m_jobs.pop_front(); // not begun: the turn copies it itself
    }
    // Waits only when the worker is copying exactly this index.
    m_copyDone.wait(lock, [&] { return m_working != index; });
    platform::CopyAhead made;
    for (auto at = m_made.begin(); at != m_made.end() && at->first <= index;) {
        if (at->first == index) {
            made = std::move(at->second);
        }
        at = m_made.erase(at);
    }
    return made;
}

void CopiesAhead::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_jobCame.wait(lock, [&] { return m_stopping || !m_jobs.empty(); });
        if (m_stopping) {
            return;
        }
        Job job = std::move(m_jobs.front());
        m_jobs.pop_front();
        m_working = job.index;
        // Unlocked so that take and startAhead are not held up by the copy.
        lock.unlock();
        platform::CopyAhead made =
            platform::copyAhead(job.wanted.source, hostFolderOf(job.wanted.destFolder));
        lock.lock();
        m_working = -1;
        if (made) {
            m_made.emplace(job.index, std::move(made));
        }
        m_copyDone.notify_all();
    }
}

// Called only on the worker thread, so the cache needs no lock.
std::string CopiesAhead::hostFolderOf(const std::string& destFolder) {
    auto found = m_hostFolders.find(destFolder);
    if (found == m_hostFolders.end()) {
        found = m_hostFolders.emplace(destFolder, platform::ResolvedPath(destFolder).hostPath().value_or(""))
                    .first;
    }
    return found->second;
}

} // namespace copy
