// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DesktopShell.h"
#include "RecycleBin.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace lumora {

// Records every shell call in order instead of reaching the desktop, so no
// browser or file manager starts in a test. Moving to the trash is real: it
// runs MoveFileToTrash in the test's own HOME, so a test sees the file leave
// its folder and a missing file fail exactly as the program would. With
// failing set, it answers like a desktop without a browser or file manager.
// Link lumora_core.
class FakeDesktopShell : public DesktopShell {
public:
    struct Call {
        QString operation;  // the method name, e.g. "showInFileManager"
        QString argument;   // empty for the taskbar calls
        bool operator==(const Call&) const = default;
    };

    std::vector<Call> calls;
    bool failing = false;

    // The arguments of every call of one operation, in order.
    QStringList arguments(const QString& operation) const
    {
        QStringList result;
        for (const Call& call : calls)
            if (call.operation == operation)
                result << call.argument;
        return result;
    }

    bool openDocument(const QString& pathOrUrl) override
    {
        calls.push_back({QStringLiteral("openDocument"), pathOrUrl});
        return !failing;
    }
    bool showInFileManager(const QString& path) override
    {
        calls.push_back({QStringLiteral("showInFileManager"), path});
        return !failing;
    }
    bool openWithFileManager(const QString& path) override
    {
        calls.push_back({QStringLiteral("openWithFileManager"), path});
        return !failing;
    }
    int moveToRecycleBin(const QString& path) override
    {
        calls.push_back({QStringLiteral("moveToRecycleBin"), path});
        return MoveFileToTrash(path);
    }
    void hideTaskbar() override { calls.push_back({QStringLiteral("hideTaskbar"), QString()}); }
    void showTaskbar() override { calls.push_back({QStringLiteral("showTaskbar"), QString()}); }
};

}  // namespace lumora
