// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace lumora {

// A window's control by its object name, for tests and developer tools that
// press buttons and read fields. There must be exactly one child of that name
// and type; anything else is a broken window or a stale name, and ends the
// program rather than hand back a pointer that a caller would dereference.
template <class T>
T* control(const QObject* window, const char* name)
{
    const QList<T*> found = window->findChildren<T*>(QString::fromLatin1(name));
    if (found.size() != 1) {
        std::fprintf(stderr, "control \"%s\" of %s: %lld found, expected 1\n", name,
                     window->metaObject()->className(), static_cast<long long>(found.size()));
        std::abort();
    }
    return found.front();
}

template <class T>
T* control(const QObject& window, const char* name)
{
    return control<T>(&window, name);
}

template <class T, class W>
T* control(const std::unique_ptr<W>& window, const char* name)
{
    return control<T>(window.get(), name);
}

}  // namespace lumora
