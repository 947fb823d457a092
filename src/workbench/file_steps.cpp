/*
 * Supplies the steps from which a file is replaced or created whole: resolving links, opening
 * under an flock that is checked against the name, reading and writing at offsets, and passing a
 * temporary file on to its final name. A temporary is locked in CreateTemporary, may get an
 * interim name from NameTemporary, and ends in LinkTemporaryAs or DiscardTemporary; its Name,
 * empty while no interim name exists, tells these steps which way to go. The lock lasts as long as
 * the descriptor, and RemoveAbandonedTemporaries relies on that to tell a living writer's file
 * from a leftover.
 */
#include "workbench/file_steps.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace quandrel::file_steps {

namespace {

// Temporary files are named ".<name><marker>XXXXXX" after the file they are for, so that a
// leftover shows what it belonged to. Unnamed files get their name only once they are locked;
// files named from the start are locked a moment after they appear, so the clean-up leaves those
// alone while they are young.
constexpr std::string_view kLockedMarker = ".quandrel-lck-";
// Must stay as long as kLockedMarker: MarkerOf cuts out either marker with that one's length.
constexpr std::string_view kNamedEarlyMarker = ".quandrel-tmp-";
// mkostemp requires six trailing X, so this length serves both kinds of name.
constexpr size_t kRandomLength = 6;
constexpr time_t kYoungSeconds = 60;

// With the dot, a 14-byte marker and 6 letters, a 200-byte name grows to 221 bytes, below the
// usual limit of 255.
std::string ShortName(const std::string& name) {
    return name.size() > 200 ? std::string("quandrel") : name;  // within the name length limit
}

// The letters need not be unique: NameTemporary tries again when a name is taken. A byte is
// reduced modulo the 62 letters, so 200 gives index 14, "o".
std::string RandomLetters() {
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[kRandomLength] = {};
    if (::getrandom(bytes, sizeof bytes, 0) != static_cast<ssize_t>(sizeof bytes)) {
        const unsigned long seed =
            static_cast<unsigned long>(::getpid()) ^ static_cast<unsigned long>(::clock());
        for (size_t i = 0; i < kRandomLength; ++i) {
            bytes[i] = static_cast<unsigned char>(seed >> (i * 5));
        }
    }
    std::string letters;
    for (unsigned char b : bytes) {
        letters += kLetters[b % (sizeof kLetters - 1)];
    }
    return letters;
}

// The marker of one of our temporary file names, or an empty view.
std::string_view MarkerOf(std::string_view name) {
    // The shortest name accepted is 21 bytes, which also keeps the subtraction below from wrapping
    // around.
    if (name.size() < 1 + kLockedMarker.size() + kRandomLength || name.front() != '.') {
        return {};
    }
    // Counted from the end, since the file's own name may contain anything: in
    // ".a.txt.quandrel-lck-Ab12Cd", 26 bytes long, the marker starts at 26 - 6 - 14 = 6.
    const std::string_view marker =
        name.substr(name.size() - kRandomLength - kLockedMarker.size(), kLockedMarker.size());
    return marker == kLockedMarker || marker == kNamedEarlyMarker ? marker : std::string_view();
}

// An unnamed file has no path to link from; linkat with AT_SYMLINK_FOLLOW reaches it through this
// entry, so /proc must be mounted.
std::string ProcPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// Inode numbers are unique only within one device, hence both comparisons.
bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

// "/a/b" gives "/a", "/b" gives "/" and "b" gives ".", so the result is never empty for such names
// and can be opened as a folder.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Follows links in the last component only. A link to a missing file yields the missing target's
// path, so a file can be created there with the link kept. Any other error, or a chain still
// unresolved after 40 rounds, gives nothing.
std::optional<std::string> ResolveLinks(std::string path) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0) {
            return errno == ENOENT ? std::optional<std::string>(path) : std::nullopt;
        }
        if (!S_ISLNK(st.st_mode)) {
            return path;
        }
        std::string target(4096, '\0');
        const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
        // readlink cuts a long target without an error, so a completely filled buffer counts as
        // failure.
        if (n <= 0 || static_cast<size_t>(n) >= target.size()) {
            return std::nullopt;
        }
        target.resize(static_cast<size_t>(n));
        // A relative link is relative to the folder that holds it.
        path = target.front() == '/' ? target : FolderOf(path) + "/" + target;
    }
    return std::nullopt;
}

Descriptor& Descriptor::operator=(Descriptor&& other) noexcept {
    if (this != &other) {
        Close();
        m_fd = other.Release();
    }
    return *this;
}

Descriptor::~Descriptor() { Close(); }

int Descriptor::Release() {
    const int fd = m_fd;
    m_fd = -1;
    return fd;
}

// Release forgets the number before the system call, so a failed close is not repeated on a number
// that may by then belong to another file.
bool Descriptor::Close() {
    if (m_fd < 0) {
        return true;
    }
    return ::close(Release()) == 0;
}

// The path should have passed ResolveLinks, because O_NOFOLLOW makes a final link fail. O_NONBLOCK
// keeps a FIFO from hanging the open before the regular-file check rejects it. out is moved into
// only on success.
OpenResult OpenLocked(const std::string& path, int flags, int lock, LockedFile& out) {
    // Each round that finds the name taken over means another writer finished; give up only when
    // that never ends.
    for (int round = 0; round < 10000; ++round) {
        Descriptor file(::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
        if (!file.Valid()) {
            return errno == ENOENT ? OpenResult::Missing : OpenResult::Failed;
        }
        struct stat opened {};
        if (::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
            return OpenResult::Failed;
        }
        int locked;
        while ((locked = ::flock(file.Get(), lock)) != 0 && errno == EINTR) {
        }
        if (locked != 0) {
            return OpenResult::Failed;
        }
        struct stat named {};
        if (::lstat(path.c_str(), &named) != 0 || !SameFile(named, opened)) {
            continue;  // replaced while we waited: the lock is on a file nobody reads any more
        }
        // Read again under the lock: the size may have changed while flock waited.
        if (::fstat(file.Get(), &out.Status) != 0) {
            return OpenResult::Failed;
        }
        out.File = std::move(file);
        return OpenResult::Opened;
    }
    return OpenResult::Failed;
}

// Continues after short writes; on false, part of the data may already be in the file.
bool WriteAll(const SystemCalls& calls, int fd, std::string_view data, off_t offset) {
    while (!data.empty()) {
        const ssize_t n = calls.WriteAt(fd, data.data(), data.size(), offset);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        // Zero counts as failure, as retrying without progress might never end.
        if (n <= 0) {
            return false;
        }
        data.remove_prefix(static_cast<size_t>(n));
        offset += n;
    }
    return true;
}

// Returns fewer bytes than size when the file ends early, and -1 on an error, even after some
// bytes were read.
ssize_t ReadAll(int fd, char* buffer, size_t size, off_t offset) {
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::pread(fd, buffer + done, size - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return -1;
        }
        if (n == 0) {
            break;
        }
        done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
}

// Syncing a file does not by itself make its name durable; the folder's entry needs its own fsync.
// This is best effort: failures are not reported.
void SyncFolder(const std::string& folder) {
    Descriptor handle(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (handle.Valid()) {
        ::fsync(handle.Get());
    }
}

std::optional<Temporary> CreateTemporary(const std::string& folder, const std::string& name) {
    Descriptor file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600));
    if (file.Valid()) {
        ::flock(file.Get(), LOCK_EX);
        return Temporary{std::move(file), folder, ""};
    }
    // These errors suggest that unnamed files are unsupported; others, such as a full disk or a
    // refused permission, end the attempt.
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
        return std::nullopt;
    }
    // A file system without unnamed files.
    std::string pattern =
        folder + "/." + ShortName(name) + std::string(kNamedEarlyMarker) + std::string(kRandomLength, 'X');
    // mkostemp overwrites the X in place, so pattern afterwards holds the real path.
    file = Descriptor(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!file.Valid()) {
        return std::nullopt;
    }
    ::flock(file.Get(), LOCK_EX);
    return Temporary{std::move(file), folder, pattern};
}

// Gives an unnamed file an interim name, which a rename over an existing file needs, as linkat
// cannot replace one.
bool NameTemporary(Temporary& temporary, const std::string& name) {
    if (!temporary.Name.empty()) {
        return true;
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate =
            temporary.Folder + "/." + ShortName(name) + std::string(kLockedMarker) + RandomLetters();
        if (::linkat(AT_FDCWD, ProcPath(temporary.File.Get()).c_str(), AT_FDCWD, candidate.c_str(),
                     AT_SYMLINK_FOLLOW) == 0) {
            temporary.Name = candidate;
            return true;
        }
        if (errno != EEXIST) {
            return false;
        }
    }
    return false;
}

// Never replaces an existing path. On false a named temporary keeps its Name, so DiscardTemporary
// can still remove it.
bool LinkTemporaryAs(Temporary& temporary, const std::string& path) {
    if (temporary.Name.empty()) {
        return ::linkat(AT_FDCWD, ProcPath(temporary.File.Get()).c_str(), AT_FDCWD, path.c_str(),
                        AT_SYMLINK_FOLLOW) == 0;
    }
    if (::renameat2(AT_FDCWD, temporary.Name.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno != EINVAL && errno != ENOSYS) {
            return false;
        }
        // A file system that cannot rename without replacing: a second name, then the first away.
        if (::link(temporary.Name.c_str(), path.c_str()) != 0) {
            return false;
        }
        ::unlink(temporary.Name.c_str());
    }
    temporary.Name.clear();
    return true;
}

// The name goes before the descriptor closes, so the lock covers it to the end. An unnamed file
// that was never linked vanishes with the close.
void DiscardTemporary(Temporary& temporary) {
    if (!temporary.Name.empty()) {
        ::unlink(temporary.Name.c_str());
        temporary.Name.clear();
    }
    temporary.File.Close();
}

void RemoveAbandonedTemporaries(const std::string& folder) {
    DIR* listing = ::opendir(folder.c_str());
    if (listing == nullptr) {
        return;
    }
    const time_t now = ::time(nullptr);
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view marker = MarkerOf(entry->d_name);
        if (marker.empty()) {
            continue;
        }
        const std::string path = folder + "/" + entry->d_name;
        Descriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | O_NOFOLLOW));
        struct stat opened {};
        if (!file.Valid() || ::fstat(file.Get(), &opened) != 0 || !S_ISREG(opened.st_mode)) {
            continue;
        }
        // Covers the gap between mkostemp and flock: at an age of 59 seconds the file stays, at 60
        // the lock decides.
        if (marker == kNamedEarlyMarker && now - opened.st_ctime < kYoungSeconds) {
            continue;
        }
        // A writer that lives holds the lock; the kernel frees it when the writer dies.
        if (::flock(file.Get(), LOCK_EX | LOCK_NB) != 0) {
            continue;
        }
        // The name may have moved to another file since the open, so it is removed only if it
        // still leads to the locked one.
        struct stat named {};
        if (::lstat(path.c_str(), &named) == 0 && SameFile(named, opened)) {
            ::unlink(path.c_str());
        }
    }
    ::closedir(listing);
}

}  // namespace quandrel::file_steps
