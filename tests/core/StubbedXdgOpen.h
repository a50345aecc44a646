// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace lumora {

// A stand-in for xdg-open, first on the PATH: it notes its argument and
// exits with the given status, as xdg-open does with 3 when no program is
// associated with the file or address.
class StubbedXdgOpen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(bin.isValid());
        path = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    }
    void TearDown() override
    {
        // A test skipped before SetUp ran leaves the PATH alone.
        if (!path.isNull())
            qputenv("PATH", path);
    }

    void exitsWith(int status)
    {
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1'\nexit %2\n")
                         .arg(bin.filePath(QStringLiteral("opened")))
                         .arg(status)
                         .toUtf8());
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    }

    QStringList opened() const
    {
        QFile file(bin.filePath(QStringLiteral("opened")));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

    QTemporaryDir bin;
    QByteArray path;
};

}  // namespace lumora
