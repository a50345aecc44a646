// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "SafeCopy.h"

#include <QString>

namespace lumora {

// Why a copy failed, in a German sentence for the user: what the system
// reported, and for the source or the target, whichever it concerns.
QString CopyFailureReason(const SafeCopy::Failure& failure);

// Why a file or folder operation failed, from the system's error number;
// path names the file or folder concerned.
QString SystemFailureReason(int errorNumber, const QString& path);

}  // namespace lumora
