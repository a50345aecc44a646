#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/check-one-definition on small source trees: a clash is two inline
# constants of one name in one namespace, however the namespace is spelled;
# one name in two namespaces, or in a class, is none. The group "scopes"
# spells the namespaces in every way; the group "forms" spells the
# definition itself in every way a header may write it.
#   CheckOneDefinitionTest.sh PATH_TO_check-one-definition scopes|forms
set -uo pipefail
check=$1
group=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# expect NAME CLASH|NONE HEADER1_TEXT HEADER2_TEXT
expect() {
  local name=$1 verdict=$2 tree="$work/$1"
  mkdir -p "$tree/src/a" "$tree/src/b"
  printf '%s\n' "$3" >"$tree/src/a/One.h"
  printf '%s\n' "$4" >"$tree/src/b/Two.h"
  local output status
  output=$("$check" "$tree" 2>&1)
  status=$?
  if [ "$verdict" = CLASH ] && { [ $status -eq 0 ] || ! grep -q "^$5 defined in more than one header" <<<"$output"; }; then
    echo "FAIL $name: expected the clash $5, got status $status:"$'\n'"$output"
    failures=$((failures + 1))
  elif [ "$verdict" = NONE ] && [ $status -ne 0 ]; then
    echo "FAIL $name: expected no clash, got:"$'\n'"$output"
    failures=$((failures + 1))
  fi
}

scopes() {
expect sameNamespace CLASH \
  'namespace lumora {
inline const QString kText = QStringLiteral("eins");
}  // namespace lumora' \
  'namespace lumora {
inline const QString kText = QStringLiteral("zwei");
}' lumora::kText

expect twoSubsystems NONE \
  'namespace lumora::import {
inline const QString kText = QStringLiteral("eins");
}' \
  'namespace lumora::sync {
inline const QString kText = QStringLiteral("zwei");
}'

expect oneNamespaceSpelledTwoWays CLASH \
  'namespace lumora {
namespace import
{
inline const QString kText = QStringLiteral("eins");
}
}' \
  'namespace lumora::import {
inline const QString kText = QStringLiteral("zwei");
}' lumora::import::kText

expect aSubsystemBesideTheFlatNamespace NONE \
  'namespace lumora {
inline const QString kText = QStringLiteral("eins");
}' \
  'namespace lumora::sync {
inline const QString kText = QStringLiteral("zwei");
}'

expect classMembersAndFileOwnNamespaces NONE \
  'namespace lumora {
struct Copy {
    static inline const QString kText = QStringLiteral("eins");
};
namespace {
inline const QString kOther = QStringLiteral("drei");
}
}' \
  'namespace lumora {
namespace {
inline const QString kOther = QStringLiteral("vier");
}
inline const QString kText = QStringLiteral("zwei");
}'

expect bracesInLiteralsAndCommentsCountNot CLASH \
  'namespace lumora::a {
inline const QString kBrace = QStringLiteral("{ /* \" }");
inline constexpr char kOpen = '\''{'\'';  // {
/* } */
}  // namespace lumora::a
namespace lumora {
inline const QColor kColour{233, 182, 182};
}' \
  'namespace lumora {
inline const QColor kColour{1, 2, 3};
}' lumora::kColour

}

# Each form is defined once in a header of its own and once in the plain
# form beside it; every pair is one object at link time.
forms() {
  local plain='namespace lumora {
inline const QString kText = QStringLiteral("zwei");
}'
  expect oneLineNamespace CLASH \
    'namespace lumora { inline const QString kText = QStringLiteral("eins"); }' "$plain" lumora::kText
  expect notConst CLASH \
    'namespace lumora {
inline QString kText = QStringLiteral("eins");
}' "$plain" lumora::kText
  expect constBeforeInline CLASH \
    'namespace lumora {
const inline QString kText = QStringLiteral("eins");
}' "$plain" lumora::kText
  expect nameOnTheNextLine CLASH \
    'namespace lumora {
inline const QString
    kText = QStringLiteral("eins");
}' "$plain" lumora::kText
  expect functionsAndFileOwnConstantsOfOneName NONE \
    'namespace lumora {
inline QString kText(int count) { return QString::number(count); }
static inline const QString kOther = QStringLiteral("eins");
inline constexpr int twice(int value) { return 2 * value; }
}' 'namespace lumora {
inline QString kText(const QString& text) { return text; }
static inline const QString kOther = QStringLiteral("zwei");
inline constexpr int twice(long value) { return 2 * value; }
}'
}

"$group"

if [ $failures -ne 0 ]; then
  echo "$failures case(s) failed"
  exit 1
fi
echo "all cases passed"
