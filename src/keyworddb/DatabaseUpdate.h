// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace lumora {

class AppState;
class KeywordDatabase;
class KeywordSession;
class UserDialogs;

// The controls of the keyword window's update area that the run reads.
struct UpdateInput {
    QString Bilderordner;  // EditBilderordner
    bool Unterordner2 = true;
    bool DuplikateVermeiden = true;
    QString AbDatum;  // EditAbDatum, "TT.MM.JJJJ" or empty
    QString Ordner;   // EditOrdner
};

// What the run asks of the keyword window. Every member may be left empty.
struct UpdateWindow {
    std::function<void(const QString&)> setBilderordner;  // the root without its final "/"
    std::function<void(bool enabled)> setEnabled;
};

// How a run ended.
enum class UpdateEnd {
    Finished,        // every selected photo was read, some perhaps left out
    NoFolder,        // no picture folder given: nothing happened
    NoConnection,    // the connection did not open; the session said so
    Declined,        // "Nein" to the count question
    Cancelled,       // "Abbruch"
    Refused,         // the from date or the table made the run impossible
    ConnectionLost,  // the server went away in the middle of the run
};

struct UpdateResult {
    UpdateEnd end = UpdateEnd::Finished;
    int found = 0;     // files of the walk
    int selected = 0;  // after the date and folder tests
    int stored = 0;    // photos whose rows were committed
    int commits = 0;
    int leftOut = 0;  // photos that could not be read or stored

    // The connection did not open or broke; its message was the last word.
    bool connectionFailed() const
    {
        return end == UpdateEnd::NoConnection || end == UpdateEnd::ConnectionLost;
    }
};

// The "DB-Update" run: walks the picture folder, selects JPEG files by
// modification date and folder name, asks before it goes on, reads each
// file's metadata and replaces its rows in fotos, one transaction per photo.
// Photos go in name order, so that after a lost connection "the photos
// before this one" are those before it in any file manager. A photo that
// cannot be read or stored is left out; one message at the end names each
// with its reason.
UpdateResult DBRecordErstellen(AppState& app, KeywordDatabase& database, const UpdateInput& input,
                               const UpdateWindow& window = {});

// "Es wurden N Fotos gefunden. …": false only for "Nein".
bool weiterMitAnzahl(UserDialogs& dialogs, int count);

// The parts of text between delimiters, nothing trimmed. A part that begins
// with a double quote runs to its closing quote and may hold the delimiter; a
// doubled quote inside it stands for one. "" gives no parts, "a," gives "a"
// and "".
QStringList Split(QChar delimiter, const QString& text);

// The "ab Datum" text as a date (day.month.year); nothing when it is none.
std::optional<QDate> AbDatum(const QString& text);
// A file is selected when it was modified at or after midnight of from.
bool SelectedByDate(const QDateTime& modified, const QDate& from);
// With a folder name: only files below a folder of that name, at any depth,
// without regard to letter case.
bool SelectedByFolder(const QString& path, const QString& ordner);

// Removes every row of one photo in a transaction of its own; a failure
// shows its message naming the photo.
void DBDelete(KeywordSession& session, UserDialogs& dialogs, const QString& path);
// The same in a session of its own.
void DBDelete(KeywordDatabase& database, UserDialogs& dialogs, const QString& path);

}  // namespace lumora
