// SPDX-License-Identifier: GPL-3.0-or-later
#include "SafeCopy.h"

#include "ContentHash.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lumora {

namespace {
// The piece in which a copy checked by content is read, hashed, written and
// read back.
constexpr std::size_t kPiece = std::size_t(1) << 20;

// Closes its descriptor when it goes; the copy has many ways out.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    Fd(Fd&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    Fd& operator=(Fd&&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    // Closes now, so that an error of the last write-out is seen.
    int close()
    {
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc;
    }

private:
    int fd_;
};

bool isUnsupported(int errorNumber)
{
    return errorNumber == EXDEV || errorNumber == EINVAL || errorNumber == ENOSYS ||
           errorNumber == EOPNOTSUPP || errorNumber == EBADF;
}

enum class KernelCopy { Done, Failed, NotHere };

// Runs one kernel copy call until the source ends. NotHere when the call is
// not supported for these files or stops short, so the next way takes over
// from where it stopped.
template <typename Transfer>
KernelCopy copyInKernel(Transfer transfer, off_t& total, off_t expected)
{
    for (;;) {
        const ssize_t n = transfer();
        if (n > 0) {
            total += n;
            continue;
        }
        if (n == 0 && total >= expected)
            return KernelCopy::Done;
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && !isUnsupported(errno))
            return KernelCopy::Failed;
        return KernelCopy::NotHere;
    }
}

// One read of up to buffer's size from in, tried again when a signal
// interrupts it: the bytes read, 0 at the end, or -1 with errno set.
ssize_t readPiece(int in, std::vector<char>& buffer)
{
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

// Writes all size bytes of data to out, going on after short writes and
// interruptions; false with errno set when it cannot.
bool writeAll(int out, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t w = ::write(out, data, size);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += w;
        size -= static_cast<std::size_t>(w);
    }
    return true;
}

// Copies from the current offsets to the end of in. The kernel does the work
// where it can (copy_file_range may even share blocks on file systems that
// can); file systems that refuse it, or report an early end as some do, are
// served by sendfile and then by plain reads and writes in large pieces.
// Returns the bytes copied, or -1 with errno set.
off_t copyBytes(int in, int out, off_t expected)
{
    constexpr std::size_t kChunk = std::size_t(1) << 30;
    off_t total = 0;
    KernelCopy result = copyInKernel([&] { return ::copy_file_range(in, nullptr, out, nullptr, kChunk, 0); },
                                     total, expected);
    if (result == KernelCopy::NotHere)
        result = copyInKernel([&] { return ::sendfile(out, in, nullptr, kChunk); }, total, expected);
    if (result == KernelCopy::Done)
        return total;
    if (result == KernelCopy::Failed)
        return -1;
    std::vector<char> buffer(std::size_t(1) << 20);
    for (;;) {
        const ssize_t n = readPiece(in, buffer);
        if (n <= 0)
            return n == 0 ? total : -1;
        if (!writeAll(out, buffer.data(), static_cast<std::size_t>(n)))
            return -1;
        total += n;
    }
}

// Reads in from its current offset to its end in pieces of buffer's size,
// adds each piece to hash and writes it to each of outs: one read of the
// source serves every copy made of it. Returns the bytes read, or -1 with
// errno set and failedOut the index of the out that could not be written
// (outs.size() when the source could not be read).
off_t copyHashing(int in, std::span<const int> outs, ContentHash& hash, std::vector<char>& buffer,
                  std::size_t& failedOut)
{
    off_t total = 0;
    for (;;) {
        const ssize_t n = readPiece(in, buffer);
        if (n == 0)
            return total;
        if (n < 0) {
            failedOut = outs.size();
            return -1;
        }
        hash.add(buffer.data(), static_cast<std::size_t>(n));
        for (std::size_t o = 0; o < outs.size(); ++o) {
            const int out = outs[o];
            if (!writeAll(out, buffer.data(), static_cast<std::size_t>(n))) {
                failedOut = o;
                return -1;
            }
            // The disk starts on each piece at once: the flush before the
            // read-back then has only the last pieces left to wait for.
            ::sync_file_range(out, total, n, SYNC_FILE_RANGE_WRITE);
        }
        total += n;
    }
}

QByteArray folderOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

// Creates a new, empty file under a random hidden name in folder and locks
// it, so that no other import takes it for a crash's leftover. The process's
// umask and the folder's default ACL give it its permissions, as for any
// other new file.
int createTemporary(const QByteArray& folder, QByteArray& name)
{
    const QByteArray prefix = folder + '/' + QFile::encodeName(SafeCopy::kTempPrefix);
    for (int attempt = 0; attempt < 16; ++attempt) {
        name = prefix + QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        // Readable too: a copy checked by content is read back through it.
        const int fd = ::open(name.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd < 0)
            return fd;
        // Another import's clean-up may have taken the file away between
        // its creation and the lock.
        struct stat st {};
        if (::flock(fd, LOCK_EX) == 0 && ::fstat(fd, &st) == 0 && st.st_nlink > 0)
            return fd;
        ::close(fd);
    }
    errno = EEXIST;
    return -1;
}

// Gives the finished temporary file its target name without ever replacing
// a file: the target may have appeared since the import was checked.
// File systems without the no-replace rename get a new link, which also
// fails on an existing name, and the temporary name is dropped after.
bool publish(const QByteArray& temporary, const QByteArray& target)
{
    if (::renameat2(AT_FDCWD, temporary.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(temporary.constData(), target.constData()) != 0)
        return false;
    ::unlink(temporary.constData());
    return true;
}

int openFolder(const char* path)
{
    return ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
// Writes a copy's data to the disk and waits until the disk has it, so that
// its pages are clean and can be dropped before the read-back. Not
// fdatasync: that also commits the file system's journal and empties the
// disk's cache for every photo, which the syncfs at the end of the run does
// once before any source is deleted; the read-back sees the same disk either
// way. In bench_import (420 photos, 708 MB) the checked import reached 0.69
// to 0.85 of cp + sync + a cold re-read with fdatasync and 1.13 with this.
int writeDataOut(int fd)
{
    return ::sync_file_range(
        fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
}
}  // namespace

const SafeCopy::System SafeCopy::kRealSystem = {openFolder, ::fsync, ::syncfs, writeDataOut};

SafeCopy::~SafeCopy()
{
    for (const auto& entry : fileSystems_)
        if (entry.second.fd >= 0)
            ::close(entry.second.fd);
}

bool SafeCopy::fail(Problem problem, int errorNumber, const QString& source, const QString& target)
{
    failure_ = {problem, errorNumber, {}, source, target};
    return false;
}

// True when the flush at the end of the run will make the copy in fd
// durable; false when its file system could not be opened for that, so the
// copy must be synced on its own.
bool SafeCopy::durableByFlush(int fd, const QString& target)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return false;
    auto known = fileSystems_.find(st.st_dev);
    if (known == fileSystems_.end()) {
        const int folder = system_.openFolder(folderOf(QFile::encodeName(target)).constData());
        known = fileSystems_.emplace(st.st_dev, FileSystem{folder, target}).first;
    }
    return known->second.fd >= 0;
}

void SafeCopy::removeLeftovers(const QByteArray& folder)
{
    if (!cleanedFolders_.insert(folder).second)
        return;
    DIR* dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const QByteArray prefix = QFile::encodeName(kTempPrefix);
    // NOLINTNEXTLINE(concurrency-mt-unsafe): this stream is used by this thread only
    while (const dirent* entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.constData(), static_cast<std::size_t>(prefix.size())) != 0)
            continue;
        Fd file(::openat(::dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat st {};
        // A running import holds its temporary file locked; the lock of a
        // crashed one went with its process.
        if (file && ::fstat(file.get(), &st) == 0 && S_ISREG(st.st_mode) &&
            ::flock(file.get(), LOCK_EX | LOCK_NB) == 0)
            ::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

bool SafeCopy::copy(const QString& source, const QString& target, Existing existing)
{
    return copyTo(source, QStringList{target}, existing);
}

bool SafeCopy::copy(const QString& source, const QStringList& targets)
{
    // Taking back the first names when a later one cannot be given must
    // never remove a file that a copy replaced.
    return copyTo(source, targets, Existing::Keep);
}

bool SafeCopy::copyTo(const QString& source, const QStringList& targets, Existing existing)
{
    failure_ = {};
    sourceHash_.reset();
    const QString& first = targets.value(0);
    Fd in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    struct stat st {};
    if (!in || ::fstat(in.get(), &st) != 0)
        return fail(Problem::ReadSource, errno, source, first);
    if (!S_ISREG(st.st_mode))
        return fail(Problem::NotAFile, 0, source, first);
    ::posix_fadvise(in.get(), 0, 0, POSIX_FADV_SEQUENTIAL);

    // A copy checked by content passes through the program, so that the
    // source's hash comes from the very bytes that were written; so do the
    // copies to several targets, so that one read of the source feeds them
    // all. A single copy checked by size is left to the kernel.
    ContentHash hash;
    const bool byContent = check_ == Check::Content;
    const bool throughProgram = byContent || targets.size() > 1;
    if (throughProgram)
        buffer_.resize(kPiece);
    const FillAll fill = [&](std::span<const int> outs, Failure& why) {
        std::size_t failedOut = 0;
        const off_t copied = throughProgram ? copyHashing(in.get(), outs, hash, buffer_, failedOut)
                                            : copyBytes(in.get(), outs[0], st.st_size);
        if (copied < 0) {
            why = {Problem::WriteTarget, errno, {}, source, targets.value(qsizetype(failedOut), first)};
            return false;
        }
        if (copied != st.st_size) {
            why = {Problem::SourceChanged, 0, {}, source, first};
            return false;
        }
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        for (std::size_t o = 0; o < outs.size(); ++o) {
            if (::futimens(outs[o], times) != 0) {
                why = {Problem::WriteTarget, errno, {}, source, targets[qsizetype(o)]};
                return false;
            }
        }
        return true;
    };
    if (!writeNew(source, targets, fill, existing, byContent ? &hash : nullptr))
        return false;
    if (byContent)
        sourceHash_ = hash.value();
    return true;
}

bool SafeCopy::copyWritten(const QString& source, const QString& target, const Fill& fill)
{
    failure_ = {};
    sourceHash_.reset();
    return writeNew(
        source, QStringList{target},
        [&](std::span<const int> outs, Failure& why) { return fill(outs[0], why); }, Existing::Keep, nullptr);
}

bool SafeCopy::matchesOnDisk(int fd, off_t size, std::uint64_t expected, const QString& source,
                             const QString& target)
{
    if (system_.writeOut(fd) != 0)
        return fail(Problem::Flush, errno, source, target);
    // Only clean pages are dropped: after the write-out all of them are.
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    ContentHash hash;
    off_t total = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, buffer_.data(), buffer_.size(), total);
        if (n == 0)
            break;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return fail(Problem::WriteTarget, errno, source, target);
        }
        hash.add(buffer_.data(), static_cast<std::size_t>(n));
        total += n;
    }
    if (total != size || hash.value() != expected)
        return fail(Problem::ContentDiffers, 0, source, target);
    return true;
}

bool SafeCopy::writeNew(const QString& source, const QStringList& targets, const FillAll& fill,
                        Existing existing, const ContentHash* sourceHash)
{
    struct Temporary {
        QByteArray targetPath;
        QByteArray name;
        Fd out;
        bool syncedLater;
        off_t size;
    };
    std::vector<Temporary> temporaries;
    temporaries.reserve(std::size_t(targets.size()));
    // From the first temporary file on, every way out removes all of them.
    const auto removeAll = [&] {
        const int errorNumber = errno;
        for (const Temporary& t : temporaries)
            ::unlink(t.name.constData());
        errno = errorNumber;
    };
    const auto abandon = [&](Problem problem, const QString& target) {
        const int errorNumber = errno;
        removeAll();
        return fail(problem, errorNumber, source, target);
    };

    for (const QString& target : targets) {
        const QByteArray targetPath = QFile::encodeName(target);
        const QByteArray folder = folderOf(targetPath);
        removeLeftovers(folder);
        QByteArray name;
        Fd out(createTemporary(folder, name));
        if (!out)
            return abandon(Problem::WriteTarget, target);
        const bool syncedLater = durableByFlush(out.get(), target);
        temporaries.push_back({targetPath, name, std::move(out), syncedLater, 0});
    }
    std::vector<int> outs;
    for (const Temporary& t : temporaries)
        outs.push_back(t.out.get());

    if (!fill(outs, failure_)) {
        removeAll();
        return false;
    }
    for (std::size_t i = 0; i < temporaries.size(); ++i) {
        Temporary& t = temporaries[i];
        const QString& target = targets[qsizetype(i)];
        struct stat st {};
        if (::fstat(t.out.get(), &st) != 0)
            return abandon(Problem::WriteTarget, target);
        t.size = st.st_size;
        if (sourceHash && !matchesOnDisk(t.out.get(), t.size, sourceHash->value(), source, target)) {
            removeAll();
            return false;
        }
        if (t.syncedLater) {
            // Starts the write-out now, so that it runs while the next photo is
            // read and the flush at the end of the run has little left to wait for
            // (a copy checked by content is on the disk already).
            ::sync_file_range(t.out.get(), 0, 0, SYNC_FILE_RANGE_WRITE);
        } else if (system_.fsync(t.out.get()) != 0) {
            return abandon(Problem::Flush, target);
        }
    }
    // Every copy is good; now each gets its name. A name that cannot be
    // given takes back those given before: a source must not stand copied
    // in one archive only.
    std::size_t named = 0;
    const auto takeBack = [&](Problem problem, const QString& target) {
        const int errorNumber = errno;
        for (std::size_t i = 0; i < temporaries.size(); ++i)
            ::unlink((i < named ? temporaries[i].targetPath : temporaries[i].name).constData());
        return fail(problem, errorNumber, source, target);
    };
    for (; named < temporaries.size(); ++named) {
        const Temporary& t = temporaries[named];
        // Named while still open and locked: a clean-up elsewhere must not
        // take the finished file for a leftover.
        const bool given = existing == Existing::Replace
                               ? ::rename(t.name.constData(), t.targetPath.constData()) == 0
                               : publish(t.name, t.targetPath);
        if (!given)
            return takeBack(errno == EEXIST ? Problem::TargetTaken : Problem::WriteTarget,
                            targets[qsizetype(named)]);
    }
    for (std::size_t i = 0; i < temporaries.size(); ++i) {
        if (temporaries[i].out.close() != 0) {
            // The copy is ours and incomplete; no name may stand for it, nor
            // for its fellow copies.
            const int errorNumber = errno;
            for (const Temporary& t : temporaries)
                ::unlink(t.targetPath.constData());
            return fail(Problem::WriteTarget, errorNumber, source, targets[qsizetype(i)]);
        }
    }
    for (std::size_t i = 0; i < temporaries.size(); ++i)
        done_.push_back({targets[qsizetype(i)], temporaries[i].size});
    return true;
}

std::optional<QString> SafeCopy::flush()
{
    for (const auto& entry : fileSystems_) {
        const FileSystem& fs = entry.second;
        if (fs.fd >= 0 && system_.syncfs(fs.fd) != 0) {
            fail(Problem::Flush, errno, QString(), fs.firstTarget);
            return fs.firstTarget;
        }
    }
    for (const Done& copy : done_) {
        struct stat st {};
        if (::stat(QFile::encodeName(copy.target).constData(), &st) != 0 || st.st_size != copy.size) {
            fail(Problem::CopyChanged, 0, QString(), copy.target);
            return copy.target;
        }
    }
    return std::nullopt;
}

}  // namespace lumora
