// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>

namespace lumora {

// An atomic that a record holding it may be copied and moved with, so that
// the compiler writes the record's copy and no field is forgotten. The copy
// is a plain load and a store, not one atomic step: records are copied and
// moved only while no other thread touches them (the photo lists stop the
// read-ahead thread before they rebuild or move their records).
template <typename T>
class CopyableAtomic : public std::atomic<T> {
public:
    using std::atomic<T>::atomic;
    using std::atomic<T>::operator=;

    CopyableAtomic() noexcept = default;
    CopyableAtomic(const CopyableAtomic& other) noexcept : std::atomic<T>(other.load()) {}
    CopyableAtomic& operator=(const CopyableAtomic& other) noexcept
    {
        this->store(other.load());
        return *this;
    }
};

}  // namespace lumora
