// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <ExifLogSink.h>

#include <QString>

namespace lumora {

// The per-user folder of the logs and the help redirect:
// $XDG_CACHE_HOME/Lumora (default ~/.cache/Lumora), created 0700.
QString LumoraCacheFolder();

// The single trace point of the program: what it did, for support. Off
// unless switched on with QT_LOGGING_RULES="lumora.trace.debug=true" (the
// logging category "lumora.trace"), then on the standard error output; it is
// neither of the two logs. Never pass it a secret.
void WriteLog(const QString& text);

// The program log "Lumora.log" and the metadata log "Exif.log". Both stay
// open from the main window's start until it closes; each start truncates them.
class Logs {
public:
    void StartProgramLog();
    void StartExifLog();
    // Each new photo list from a folder starts the metadata log afresh
    // (without its header line).
    void TruncateExifLog();
    void WriteProgramLine(const QString& line);
    void CloseExifLog();
    void CloseProgramLog();

    ExifLogSink* exifSink() { return &exif_; }
    const QString& programLogPath() const { return programLogPath_; }
    const QString& exifLogPath() const { return exifLogPath_; }

private:
    QString programLogPath_;
    QString exifLogPath_;
    FileLogSink program_;
    FileLogSink exif_;
};

}  // namespace lumora
