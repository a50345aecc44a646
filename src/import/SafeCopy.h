// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <sys/types.h>

#include <map>
#include <optional>
#include <vector>

// Copies photos into the archive so that a name in the archive only ever
// stands for a complete copy, and an existing file is never replaced.
//
// Each copy is written under a hidden temporary name in its target folder,
// gets the source's access and modification times, and is then renamed to
// its target name in one step that fails when that name is taken. flush()
// then makes every copy of the run durable with one syncfs per file system
// and compares each copy's size with its source; only after that may a
// caller delete a source.
class SafeCopy {
public:
    SafeCopy() = default;
    ~SafeCopy();
    SafeCopy(const SafeCopy&) = delete;
    SafeCopy& operator=(const SafeCopy&) = delete;

    // False when the copy failed; then neither the temporary file nor
    // anything under target's name is left by this call. errorText() says why.
    bool copy(const QString& source, const QString& target);

    // Flushes every copy made so far to disk and checks its size. Returns
    // the target of the first copy that cannot be vouched for, or nothing.
    std::optional<QString> flush();

    const QString& errorText() const { return error_; }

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
    // the descriptor was opened.
    struct FileSystem {
        int fd;
        QString firstTarget;
    };

    bool fail(const QString& what, int errorNumber);
    void watchFileSystem(int fd, const QString& target);

    std::vector<Done> done_;
    std::map<dev_t, FileSystem> fileSystems_;
    QString error_;
};
