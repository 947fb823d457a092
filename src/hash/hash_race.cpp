#include "hash/hash_race.h"

#include <algorithm>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>

#include "hash/engine_pool.h"
#include "hash/one_pass.h"
#include "hash/pieces.h"
#include "hash/thread_seconds.h"

namespace quandrel {

namespace {

// Each type's first read is short and not timed: the first use of a type's code and tables makes
// it look several times slower than it is. Its second read measures it. A whole number of pieces,
// so the pieces after it stay where they are.
constexpr int64_t kFirstChunk = 16 * kPieceSize;

// A type starts ahead of the faster ones once its time left is this share of the threads' share
// of all the work left, and at least the longest time left divided by it: a little later than
// would end the work soonest, so that the fast types, among which a match ends the search, keep
// the threads a while longer.
constexpr double kCriticalShare = 1.25;

// One type on its way through the input.
struct Runner {
    std::unique_ptr<THash> Hash;
    bool TakesWholeChunks = false;
    int64_t Absorbed = 0;       // bytes of the input
    int64_t Next = 0;           // where the chunk after the one being hashed begins
    double SecondsPerByte = 0;  // processor time of the hashing, as measured so far; 0 until timed
    double TimedSeconds = 0;    // of the chunks after the first, whose sum steadies the measure
    int64_t TimedBytes = 0;
    bool Busy = false;  // a thread hashes one of its chunks
    bool Done = false;
    // The chunk at Next, read by another thread while this type's thread hashes, so that the fast
    // types, among which a match ends the search, spend their thread's time hashing only.
    enum class Ahead { None, Reading, Ready } AheadState = Ahead::None;
    ChunkBuffer AheadChunk;
    bool AheadEnded = false;
};

// What a thread takes on next: hashing a type's next chunk, or reading it ahead.
struct Task {
    int Runner = -1;
    bool ReadAhead = false;
};

class Race {
public:
    Race(TStream& stream, int64_t size, std::span<const THashClass> classes, int threads,
         const EachFinished& finished)
        : m_stream(stream),
          m_start(stream.Position()),
          m_size(size),
          m_threads(threads),
          m_finished(finished),
          m_digests(classes.size()) {
        for (THashClass cls : classes) {
            Runner runner;
            runner.Hash = cls->Create();
            runner.Hash->Reset();
            runner.TakesWholeChunks = cls->TakesWholeChunks;
            m_runners.push_back(std::move(runner));
        }
    }

    // An engine thread: one chunk at a time of the type that NextToRun picks, until none is left.
    static void WorkOn(void* race) {
        Race& self = *static_cast<Race*>(race);
        // Made before any chunk is timed: the first touch of its memory would make the first type
        // hashed look slow.
        ChunkBuffer buffer;
        buffer.Allocate(self.m_size);
        std::unique_lock lock(self.m_mutex);
        while (!self.m_stop && !self.AllDone()) {
            if (!self.RunOne(lock, buffer)) {
                // Every type is being hashed and read ahead: one of them will want its next read.
                self.m_changed.wait(lock);
            }
        }
    }

    // The calling thread: takes chunks as the engine threads do, so that the work ends even when
    // none takes part, and reports progress until every type is done or the work stops: the share
    // of all the types' work done, in bytes of the input, and the types still running.
    void Watch(const std::function<void(int64_t done, int running)>& onProgress) {
        ChunkBuffer buffer;
        buffer.Allocate(m_size);
        std::unique_lock lock(m_mutex);
        for (;;) {
            const int64_t absorbed = AverageAbsorbed();
            if (m_stop || AllDone()) {
                return;
            }
            if (!RunOne(lock, buffer)) {
                m_changed.wait(lock, [&] { return m_stop || AllDone() || AverageAbsorbed() != absorbed; });
            }
            if (!m_stop && AverageAbsorbed() != absorbed) {
                const int64_t done = WorkDone();
                const int running = Running();
                lock.unlock();
                onProgress(done, running);
                lock.lock();
            }
        }
    }

    void Stop() {
        std::lock_guard lock(m_mutex);
        m_stop = true;
        m_changed.notify_all();
    }
    void RethrowFailure() {
        if (m_failure) {
            std::rethrow_exception(m_failure);
        }
    }
    std::vector<std::optional<ByteString>> Digests() { return std::move(m_digests); }

private:
    // Takes on the task that NextTask picks; false when there is none to take. Called with the
    // lock held, which it releases while it reads and hashes.
    bool RunOne(std::unique_lock<std::mutex>& lock, ChunkBuffer& buffer) {
        const Task task = m_stop ? Task{} : NextTask();
        if (task.Runner < 0) {
            return false;
        }
        Runner& runner = m_runners[task.Runner];
        if (task.ReadAhead) {
            ReadAhead(lock, runner);
            return true;
        }
        runner.Busy = true;
        const int64_t offset = runner.Absorbed;
        bool ended = false;
        int64_t filled = 0;
        const bool readAhead = runner.AheadState == Runner::Ahead::Ready;
        if (readAhead) {
            swap(buffer, runner.AheadChunk);
            filled = buffer.Length;
            ended = runner.AheadEnded;
            runner.AheadState = Runner::Ahead::None;
        }
        runner.Next = offset + (readAhead ? filled : ChunkLengthAt(offset));
        lock.unlock();
        double seconds = 0;
        try {
            if (!readAhead) {
                ended = ReadAt(buffer, offset, filled);
                buffer.Length = filled;
            }
            const double began = ThreadSeconds();
            if (filled > 0) {
                buffer.HashInto(*runner.Hash, runner.TakesWholeChunks);
            }
            if (ended) {
                runner.Hash->Finish();
            }
            seconds = ThreadSeconds() - began;
        } catch (...) {
            lock.lock();
            runner.Busy = false;
            Fail(std::current_exception());
            return true;
        }
        std::optional<ByteString> digest;
        if (ended) {
            digest.emplace(reinterpret_cast<const char*>(runner.Hash->DigestBytes()),
                           runner.Hash->DigestSize());
        }
        lock.lock();
        // The test runs under the lock, so that no thread takes on another chunk once it has
        // said that the work ends; it only compares a digest.
        bool stop = false;
        if (digest && m_finished) {
            try {
                stop = m_finished(static_cast<size_t>(task.Runner), *digest);
            } catch (...) {
                runner.Busy = false;
                Fail(std::current_exception());
                return true;
            }
        }
        runner.Busy = false;
        runner.Absorbed += filled;
        if (filled > 0 && offset > 0) {
            runner.TimedSeconds += seconds;
            runner.TimedBytes += filled;
            runner.SecondsPerByte =
                std::max(runner.TimedSeconds, 1e-9) / static_cast<double>(runner.TimedBytes);
        }
        if (digest) {
            runner.Done = true;
            m_digests[task.Runner] = std::move(digest);
        }
        m_stop = m_stop || stop;
        m_changed.notify_all();
        return true;
    }

    // Reads the chunk at the runner's Next into its AheadChunk, which no other thread touches
    // meanwhile. Called with the lock held, which it releases while it reads.
    void ReadAhead(std::unique_lock<std::mutex>& lock, Runner& runner) {
        runner.AheadState = Runner::Ahead::Reading;
        const int64_t offset = runner.Next;
        lock.unlock();
        ChunkBuffer& chunk = runner.AheadChunk;
        int64_t filled = 0;
        bool ended = false;
        try {
            chunk.Allocate(m_size);
            ended = ReadAt(chunk, offset, filled);
        } catch (...) {
            lock.lock();
            runner.AheadState = Runner::Ahead::None;
            Fail(std::current_exception());
            return;
        }
        chunk.Length = filled;
        lock.lock();
        runner.AheadEnded = ended;
        // A type whose last chunk was short (the input shrank) is through: this read is not needed.
        runner.AheadState = runner.Done ? Runner::Ahead::None : Runner::Ahead::Ready;
        m_changed.notify_all();
    }

    double TimeLeft(const Runner& runner) const {
        return runner.SecondsPerByte * static_cast<double>(m_size - runner.Absorbed);
    }
    // The type with the least time left, so that the fast types finish first: its next chunk is
    // hashed, or read ahead while its thread hashes the one before. A type whose time left is
    // about the threads' share of all the work left and near the longest (see kCriticalShare)
    // starts ahead of them (the longest such first), or the work would end much later for waiting
    // for it alone, unless the faster types want every thread. Types not timed yet come first:
    // their second chunk measures them.
    Task NextTask() const {
        double allLeft = 0;
        double longest = 0;
        bool allTimed = true;
        for (const Runner& runner : m_runners) {
            allLeft += runner.Done ? 0 : TimeLeft(runner);
            longest = std::max(longest, runner.Done ? 0 : TimeLeft(runner));
            allTimed = allTimed && (runner.Done || runner.SecondsPerByte > 0);
        }
        const double share = allLeft / m_threads;
        Task fastest;
        int critical = -1;
        for (size_t r = 0; r < m_runners.size(); ++r) {
            const Runner& runner = m_runners[r];
            const bool canHash = !runner.Busy && runner.AheadState != Runner::Ahead::Reading;
            const bool canReadAhead =
                runner.Busy && runner.AheadState == Runner::Ahead::None && runner.Next < m_size;
            if (runner.Done || (!canHash && !canReadAhead)) {
                continue;
            }
            const double left = TimeLeft(runner);
            if (fastest.Runner < 0 || left < TimeLeft(m_runners[fastest.Runner])) {
                fastest = {static_cast<int>(r), canReadAhead};
            }
            if (canHash && allTimed && left >= kCriticalShare * share && left * kCriticalShare >= longest &&
                (critical < 0 || left > TimeLeft(m_runners[critical]))) {
                critical = static_cast<int>(r);
            }
        }
        if (critical >= 0) {
            const double criticalLeft = TimeLeft(m_runners[critical]);
            const auto faster = std::count_if(m_runners.begin(), m_runners.end(), [&](const Runner& runner) {
                return !runner.Done && TimeLeft(runner) < criticalLeft;
            });
            if (faster < m_threads) {
                return {critical, false};
            }
        }
        return fastest;
    }
    bool AllDone() const {
        return std::all_of(m_runners.begin(), m_runners.end(), [](const Runner& r) { return r.Done; });
    }
    int Running() const {
        return static_cast<int>(
            std::count_if(m_runners.begin(), m_runners.end(), [](const Runner& r) { return !r.Done; }));
    }
    // The work done as a share of all the types' work, each type's bytes weighed by the time it
    // takes per byte (a type not yet timed by the average of those timed), scaled to the input's
    // size: a fast type that is through counts for little beside a slow one that is not, so the
    // share does not near its end while a slow type has most of its way ahead.
    int64_t WorkDone() const {
        double timed = 0;
        int timedCount = 0;
        for (const Runner& runner : m_runners) {
            if (runner.SecondsPerByte > 0) {
                timed += runner.SecondsPerByte;
                ++timedCount;
            }
        }
        const double fallback = timedCount > 0 ? timed / timedCount : 1.0;
        double done = 0;
        double all = 0;
        for (const Runner& runner : m_runners) {
            const double cost = runner.SecondsPerByte > 0 ? runner.SecondsPerByte : fallback;
            done += cost * static_cast<double>(runner.Absorbed);
            all += cost * static_cast<double>(m_size);
        }
        return all > 0 ? static_cast<int64_t>(static_cast<double>(m_size) * (done / all)) : 0;
    }
    int64_t AverageAbsorbed() const {
        int64_t sum = 0;
        for (const Runner& runner : m_runners) {
            sum += runner.Absorbed;
        }
        return m_runners.empty() ? 0 : sum / static_cast<int64_t>(m_runners.size());
    }
    void Fail(std::exception_ptr failure) {
        if (!m_failure) {
            m_failure = failure;
        }
        m_stop = true;
        m_changed.notify_all();
    }
    // The bytes the chunk at `offset` holds, if the input is as long as its size says.
    int64_t ChunkLengthAt(int64_t offset) const {
        return std::min(m_size - offset, offset == 0 ? kFirstChunk : kChunkSize);
    }
    // Reads the chunk at `offset` of the input with the piece before it (zeros before the start);
    // true when the input ends with it.
    bool ReadAt(ChunkBuffer& buffer, int64_t offset, int64_t& filled) {
        const int64_t wanted = ChunkLengthAt(offset);
        if (offset == 0) {
            std::memset(buffer.PieceBefore(), 0, kPieceSize);
            const bool ended = ReadChunk(m_stream, buffer.Data(), wanted, filled, m_start);
            return ended || filled == m_size;
        }
        // The chunks before were whole pieces, so the last piece is there to read again.
        int64_t withPiece = 0;
        const bool ended = ReadChunk(m_stream, buffer.PieceBefore(), kPieceSize + wanted, withPiece,
                                     m_start + offset - kPieceSize);
        filled = std::max<int64_t>(withPiece - kPieceSize, 0);
        return ended || offset + filled == m_size;
    }

    TStream& m_stream;
    const int64_t m_start;
    const int64_t m_size;
    const int m_threads;
    const EachFinished& m_finished;
    std::mutex m_mutex;
    std::condition_variable m_changed;  // a chunk was absorbed, or the work stopped
    std::vector<Runner> m_runners;
    std::vector<std::optional<ByteString>> m_digests;
    bool m_stop = false;
    std::exception_ptr m_failure;
};

}  // namespace

std::vector<std::optional<ByteString>> HashStreamUntil(TStream& stream, int64_t size,
                                                       std::span<const THashClass> classes, int threads,
                                                       const EachProgress& progress,
                                                       const EachFinished& finished,
                                                       const RunningTypes& running) {
    if (TakesOnePass(size)) {
        return HashInOnePass(stream, size, classes, progress, finished);
    }
    if (!finished || !stream.ReadsAtOffsets() || size < 0) {
        std::vector<ByteString> all = HashStreamWithEach(stream, size, classes, threads, progress);
        return {std::make_move_iterator(all.begin()), std::make_move_iterator(all.end())};
    }
    auto report = [&](int64_t current, int64_t maximal) {
        if (progress) {
            progress(current, maximal);
        }
    };
    try {
        // A thread for each type, and one more for each to read its chunks ahead.
        const int workers = std::clamp(threads, 1, std::max(1, 2 * static_cast<int>(classes.size())));
        Race race(stream, size, classes, workers, finished);
        report(0, size);
        {
            SharedJob helpers;
            // Stops the helpers on a way out by an exception, before the race goes.
            struct Stopper {
                Race& race;
                SharedJob& helpers;
                ~Stopper() {
                    race.Stop();
                    helpers.Finish();
                }
            } stopper{race, helpers};
            helpers.Offer(Race::WorkOn, &race, workers - 1);
            int shownRunning = static_cast<int>(classes.size());
            int64_t shownDone = 0;
            race.Watch([&](int64_t done, int left) {
                if (running && left != shownRunning && left > 0) {
                    shownRunning = left;
                    running(left);
                }
                // A type's second chunk measures it: a slow one weighs more from then on, and the
                // share stands still until the work catches up with it.
                shownDone = std::max(shownDone, std::min(done, size));
                report(shownDone, size);
            });
            helpers.Finish();
        }
        race.RethrowFailure();
        std::vector<std::optional<ByteString>> digests = race.Digests();
        report(0, 0);
        return digests;
    } catch (...) {
        report(0, 0);
        throw;
    }
}

}  // namespace quandrel
