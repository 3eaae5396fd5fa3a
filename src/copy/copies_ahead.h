// The plain copies of a run's small files made ahead of their turn, on a thread of their own
// (platform/copy_ahead.h), while the run puts the files before them in place in list order: up
// to Depth entries ahead of the one in hand, asked for in batches. The run stays as it was for
// a person: each entry is shown, logged, locked, checked against the policy and given its name
// at its turn; a copy made ahead only spares the turn the reading and writing of the data, and
// a source changed since is copied again then. What the run never takes (an entry skipped,
// missing, or past an abort) is dropped without a trace: it never had a name.
#pragma once

#include "platform/copy_ahead.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>

namespace copy {

class CopiesAhead {
public:
    // What the thread needs of an entry: its source and the folder of its destination, both
    // program paths; an empty source for an entry that is not copied ahead.
    struct Wanted {
        std::string source;
        std::string destFolder;
    };
    // `wanted` is asked on the run's thread, for each entry once, in list order.
    CopiesAhead(int count, std::function<Wanted(int index)> wanted);
    CopiesAhead(const CopiesAhead&) = delete;
    CopiesAhead& operator=(const CopiesAhead&) = delete;
    // Stops the thread; what it made and the run did not take goes.
    ~CopiesAhead();

    // The run is at `index`: the entries up to a few past it are asked for.
    void startAhead(int index);
    // The copy made for `index`, waited for while it is being made; null when none was. The
    // copies of the entries before it that the run did not take go.
    platform::CopyAhead take(int index);

private:
    static constexpr int Depth = 64;

    struct Job {
        int index;
        Wanted wanted;
    };
    void work();
    std::string hostFolderOf(const std::string& destFolder);

    const int m_count;
    const std::function<Wanted(int)> m_wanted;
    int m_asked = -1; // the last entry asked for

    std::mutex m_mutex;
    std::condition_variable m_jobCame;
    std::condition_variable m_copyDone;
    std::deque<Job> m_jobs;
    int m_working = -1; // the entry the thread is copying
    std::map<int, platform::CopyAhead> m_made;
    bool m_stopping = false;
    std::thread m_thread;

    // The thread's own: host folders of the destination folders met.
    std::unordered_map<std::string, std::string> m_hostFolders;
};

} // namespace copy
