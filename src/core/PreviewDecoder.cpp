// SPDX-License-Identifier: GPL-3.0-or-later
#include "PreviewDecoder.h"

#include <utility>

namespace lumora {

PreviewDecoder::PreviewDecoder(Decode decode, QObject* parent)
    : QObject(parent), decode_(std::move(decode)), thread_([this](const std::stop_token& stop) { run(stop); })
{
}

PreviewDecoder::~PreviewDecoder()
{
    // The stop wakes a thread that waits; one that decodes finishes its
    // picture first. A picture it hands over meanwhile is dropped with this
    // object's pending events.
    thread_.request_stop();
    thread_.join();
}

void PreviewDecoder::request(const QString& path)
{
    {
        const std::lock_guard lock(mutex_);
        pending_ = path;
        ++newest_;
    }
    wake_.notify_one();
}

void PreviewDecoder::cancel()
{
    const std::lock_guard lock(mutex_);
    pending_.reset();
    ++newest_;
}

bool PreviewDecoder::idle() const
{
    const std::lock_guard lock(mutex_);
    return !pending_ && unfinished_ == 0;
}

void PreviewDecoder::run(const std::stop_token& stop)
{
    for (;;) {
        QString path;
        quint64 number = 0;
        {
            std::unique_lock lock(mutex_);
            if (!wake_.wait(lock, stop, [this] { return pending_.has_value(); }))
                return;
            path = std::move(*pending_);
            pending_.reset();
            number = newest_;
            ++unfinished_;
        }
        const QImage picture = decode_(path);
        QMetaObject::invokeMethod(
            this, [this, number, path, picture] { deliver(number, path, picture); }, Qt::QueuedConnection);
    }
}

void PreviewDecoder::deliver(quint64 number, const QString& path, const QImage& picture)
{
    bool newest = false;
    {
        const std::lock_guard lock(mutex_);
        --unfinished_;
        newest = number == newest_;
    }
    // Emitted outside the lock: a receiver may ask for the next picture.
    if (newest)
        emit decoded(path, picture);
}

}  // namespace lumora
