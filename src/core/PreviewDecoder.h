// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QObject>
#include <QString>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>

namespace lumora {

// Decodes the picture of a preview box on a thread of its own, so that the
// window beside it stays responsive while a camera's large embedded picture
// is decoded. One picture at a time, and only the newest request's: the box
// follows a selection that moves on faster than pictures decode, so a
// request made before is dropped, whether it still waits or is being
// decoded. Used on the thread that created it, where decoded() arrives.
//
// Destroying it asks the thread to end, waits for a decode that runs, and
// drops its picture: the thread never outlives its owner.
class PreviewDecoder : public QObject {
    Q_OBJECT
public:
    // Runs on the decoder's thread: it must touch nothing but its path.
    using Decode = std::function<QImage(const QString& path)>;

    explicit PreviewDecoder(Decode decode, QObject* parent = nullptr);
    ~PreviewDecoder() override;
    PreviewDecoder(const PreviewDecoder&) = delete;
    PreviewDecoder& operator=(const PreviewDecoder&) = delete;

    // Asks for the picture of path, instead of any asked for before.
    void request(const QString& path);
    // Drops every request: the box shows something else now.
    void cancel();
    // No request waits, is being decoded or has a picture on its way.
    bool idle() const;

signals:
    // The newest request's picture; null when the file gives none.
    void decoded(const QString& path, const QImage& picture);

private:
    void run(const std::stop_token& stop);
    void deliver(quint64 number, const QString& path, const QImage& picture);

    const Decode decode_;
    mutable std::mutex mutex_;
    std::condition_variable_any wake_;
    // Guarded by mutex_: the request not yet taken by the thread, the number
    // of the newest request (a picture of an older one is dropped), and the
    // requests taken whose picture has not yet been delivered or dropped.
    std::optional<QString> pending_;
    quint64 newest_ = 0;
    int unfinished_ = 0;
    std::jthread thread_;  // last: it starts once the members above exist
};

}  // namespace lumora
