// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace lumora;

// A chain of folders below a root, nested until the full path is longer than
// PATH_MAX, with a photo in the deepest one: no call that takes a path can
// reach it, also not for root. It is built and removed through descriptors,
// one level at a time, for the same reason.
class DeepFolders {
public:
    explicit DeepFolders(const QString& root)
    {
        QByteArray path = QFile::encodeName(root);
        int fd = open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(fd, 0) << root.toStdString();
        while (fd >= 0 && path.size() <= PATH_MAX) {
            path += '/' + kName;
            if (firstTooLong_.isEmpty() && path.size() >= PATH_MAX)
                firstTooLong_ = QFile::decodeName(path);
            EXPECT_EQ(mkdirat(fd, kName.constData(), 0700), 0);
            levels_.push_back(fd);
            fd = openat(fd, kName.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            EXPECT_GE(fd, 0);
        }
        deepest_ = fd;
        const int photo = openat(deepest_, kPhoto, O_CREAT | O_WRONLY | O_CLOEXEC, 0600);
        EXPECT_GE(photo, 0);
        close(photo);
    }

    ~DeepFolders()
    {
        unlinkat(deepest_, kPhoto, 0);
        close(deepest_);
        for (auto level = levels_.rbegin(); level != levels_.rend(); ++level) {
            unlinkat(*level, kName.constData(), AT_REMOVEDIR);
            close(*level);
        }
    }

    DeepFolders(const DeepFolders&) = delete;
    DeepFolders& operator=(const DeepFolders&) = delete;

    // The first folder of the chain whose path is too long for the system.
    const QString& firstTooLong() const { return firstTooLong_; }

private:
    static constexpr const char* kPhoto = "IMG_0001.JPG";
    static inline const QByteArray kName = QByteArray(200, 'x');
    std::vector<int> levels_;  // the root and each folder that holds the next
    int deepest_ = -1;
    QString firstTooLong_;
};
