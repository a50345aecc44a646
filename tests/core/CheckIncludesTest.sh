#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/check-includes on small source trees: each case is one file at a
# place in the tree, and whether the build must refuse it.
#   CheckIncludesTest.sh PATH_TO_check-includes QTWIDGETS_INCLUDE_DIR
set -uo pipefail
check=$1
widgets=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME REFUSED|ACCEPTED FILE TEXT
expect() {
  local name=$1 verdict=$2 file=$3 tree="$work/$1"
  mkdir -p "$tree/src/core" "$(dirname "$tree/$file")"
  printf '%s\n' "$4" >"$tree/$file"
  local output status
  output=$("$check" "$tree" "$widgets" 2>&1)
  status=$?
  if [ "$verdict" = REFUSED ] && { [ $status -eq 0 ] || ! grep -q "^$file:" <<<"$output"; }; then
    echo "FAIL $name: expected $file to be refused, got status $status:"$'\n'"$output"
    failures=$((failures + 1))
  elif [ "$verdict" = ACCEPTED ] && [ $status -ne 0 ]; then
    echo "FAIL $name: expected no refusal, got:"$'\n'"$output"
    failures=$((failures + 1))
  fi
}

expect aMessageBoxInLogic REFUSED src/import/Naming.cpp '#include <QMessageBox>'
expect aWidgetsModuleHeaderInLogic REFUSED src/core/Marks.h '#  include <QtWidgets/QLabel>'
expect aWidgetInALogicHeaderOfCore REFUSED src/core/Helpers.h '#include <QWidget>'
expect qtCoreAndGuiInLogic ACCEPTED src/viewer/ReadRange.cpp '#include <QImage>
#include <QtCore/QString>
#include "ReadRange.h"'
expect widgetsInAWindow ACCEPTED src/viewer/windows/frmViewer.cpp '#include <QMessageBox>
#include <QtWidgets/QLabel>'
expect widgetsInTheApp ACCEPTED src/app/main.cpp '#include <QApplication>'
expect qtInTheMetadataReader REFUSED src/metadata/ByteCursor.cpp '#include <cstdint>
#include <QString>'
expect theStandardLibraryInTheMetadataReader ACCEPTED src/metadata/ByteCursor.cpp '#include <cstdint>
#include "ByteCursor.h"'
expect aPathUpwardsInAWindow REFUSED src/viewer/windows/frmViewer.cpp '#include "../ReadRange.h"'
expect aPathUpwardsInATool REFUSED tools/exifdump/main.cpp '#include "../../src/metadata/exifvelden.h"'
expect aPathUpwardsInAnotherFolder REFUSED src/sync/SyncList.cpp '#include "windows/../../core/Helpers.h"'

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
