// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <vector>

namespace lumora {

class ContentHash;

// Copies photos into the archive so that a name in the archive only ever
// stands for a complete copy, and an existing file is never replaced.
//
// Each copy is written under a hidden temporary name in its target folder,
// locked (flock) for as long as it exists under that name, gets the source's
// access and modification times, and is then renamed to its target name in
// one step that fails when that name is taken. flush() then makes every copy
// of the run durable with one syncfs per file system and compares each
// copy's size with its source; only after that may a caller delete a source.
// Where a file system cannot be opened for syncfs, each copy there is
// fsynced before it gets its name instead.
//
// Under Check::Content a copy is vouched for by its content, too: the
// source is hashed as it is read for the copy; the copy's data is written
// out to the disk and waited for, its pages are dropped from the page cache and it is read back
// from the disk and hashed, and only when both hashes agree does it get its
// name. Reading it back through the cache would only see the bytes the
// program wrote, not those the disk holds.
//
// One source can go to several targets at once (a second archive): it is
// read once, each piece written to every temporary file, and every copy is
// checked on its own. None gets its name unless all of them are good, so a
// source never stands copied in one archive only.
//
// A copy can also be written by the caller (copyWritten), for a copy that
// differs from its source; it goes through the same temporary name, rename
// and flush, and keeps the time it was written at.
//
// An export that the user allowed to write over the files of its folder
// asks for Existing::Replace: the rename then takes the place of a file of
// the target's name in one step, so that name stands for the old file or
// the whole new copy, never for a part.
//
// A crash or a power cut can leave a temporary file behind. The first copy
// into a folder removes such leftovers: files with the temporary prefix that
// no running copy holds locked.
class SafeCopy {
public:
    // What went wrong in the last failed copy or flush.
    enum class Problem {
        None,
        ReadSource,      // the source cannot be opened or read
        NotAFile,        // the source is a folder or a device
        WriteTarget,     // the temporary file cannot be made, written or named
        TargetTaken,     // the target name is already taken
        SourceChanged,   // the source changed its size while it was read
        Flush,           // the copies cannot be written through to the disk
        CopyChanged,     // a copy is missing or of another size after the flush
        ContentDiffers,  // the copy read back from the disk is not the source's content
    };
    struct Failure {
        Problem problem = Problem::None;
        int errorNumber = 0;  // errno, where the system gave one
        QString detail;       // the reason in words, where no error number says it
        QString source;
        QString target;
    };

    // The system calls whose failures tests provoke; the real ones otherwise.
    struct System {
        int (*openFolder)(const char* path);
        int (*fsync)(int fd);
        int (*syncfs)(int fd);
        int (*writeOut)(int fd);  // a copy's data to the disk, before it is read back
    };
    static const System kRealSystem;

    // What a copy does with a file that already has the target's name.
    enum class Existing {
        Keep,     // the copy fails with TargetTaken
        Replace,  // the copy takes its place
    };

    // What vouches for a copy before a caller may delete its source.
    enum class Check {
        Size,     // its size after the flush of the run
        Content,  // also its content, read back from the disk before it gets its name
    };

    explicit SafeCopy(const System& system = kRealSystem) : system_(system) {}
    ~SafeCopy();
    SafeCopy(const SafeCopy&) = delete;
    SafeCopy& operator=(const SafeCopy&) = delete;

    // For the copies from now on; copyWritten's are checked by size only.
    void setCheck(Check check) { check_ = check; }

    // False when the copy failed; then neither the temporary file nor
    // anything under target's name is left by this call. failure() says why.
    bool copy(const QString& source, const QString& target, Existing existing = Existing::Keep);
    // As copy, to each of targets from one read of the source; no copy
    // replaces a file. False when any copy failed; then none of the
    // temporary files and none of the targets' names is left by this call,
    // and failure().target names the copy that failed.
    bool copy(const QString& source, const QStringList& targets);

    // The content hash (ContentHash.h) of the source of the last copy, as it
    // was read for the copy; nothing after a failed copy or one checked by
    // size only.
    std::optional<std::uint64_t> sourceHash() const { return sourceHash_; }

    // Writes the content of a copy of source into out, the open temporary
    // file. False when it could not; then why says what went wrong.
    using Fill = std::function<bool(int out, Failure& why)>;
    // As copy, with the bytes written by fill. The copy keeps the time of
    // writing, not the source's.
    bool copyWritten(const QString& source, const QString& target, const Fill& fill);

    // Flushes every copy made so far to disk and checks its size. Returns
    // the target of the first copy that cannot be vouched for, or nothing.
    std::optional<QString> flush();

    const Failure& failure() const { return failure_; }

    // Removes the leftovers of crashed runs from folder now, as the first
    // copy into a folder does; nothing when the folder cannot be listed.
    void removeLeftoversIn(const QString& folder) { removeLeftovers(QFile::encodeName(folder)); }

    // The prefix of the temporary names, so that leftovers of a crash can be
    // recognised in the archive.
    static inline const QString kTempPrefix = QStringLiteral(".lumora-import-");

private:
    struct Done {
        QString target;
        off_t size;
    };
    // One descriptor per file system the run wrote to, opened before its
    // first write there: syncfs reports write-back errors only from the time
    // the descriptor was opened. -1 where the folder could not be opened.
    struct FileSystem {
        int fd;
        QString firstTarget;
    };

    // Writes the content of the copies into outs, the open temporary files
    // in the order of the targets.
    using FillAll = std::function<bool(std::span<const int> outs, Failure& why)>;

    bool fail(Problem problem, int errorNumber, const QString& source, const QString& target);
    bool copyTo(const QString& source, const QStringList& targets, Existing existing);
    // Makes a temporary file for each target, lets fill write them, and
    // names each after its target once all are good. sourceHash: what fill
    // hashed, for copies checked by content; nullptr for those checked by
    // size only.
    bool writeNew(const QString& source, const QStringList& targets, const FillAll& fill, Existing existing,
                  const ContentHash* sourceHash);
    // Writes the temporary copy in fd out to the disk, drops it from the page cache and
    // hashes what the disk gives back; false with failure_ set when it cannot
    // be read or does not match.
    bool matchesOnDisk(int fd, off_t size, std::uint64_t expected, const QString& source,
                       const QString& target);
    bool durableByFlush(int fd, const QString& target);
    void removeLeftovers(const QByteArray& folder);

    System system_;
    Check check_ = Check::Size;
    std::optional<std::uint64_t> sourceHash_;
    // The pieces of a copy checked by content pass through here.
    std::vector<char> buffer_;
    std::vector<Done> done_;
    std::map<dev_t, FileSystem> fileSystems_;
    std::set<QByteArray> cleanedFolders_;
    Failure failure_;
};

}  // namespace lumora
