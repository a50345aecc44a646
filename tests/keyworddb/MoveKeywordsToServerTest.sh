#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/move-keywords-to-server between two real servers: Lumora's own
# database, made and started by Lumora's own code (a stand-in for a running
# Lumora) in a temporary XDG_DATA_HOME and XDG_RUNTIME_DIR and filled with
# awkward rows, and the server of scripts/test-db, reached over TCP with a
# user and a password.
#   scripts/test-db MoveKeywordsToServerTest.sh PATH_TO_lumora_private_server_user
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
move="$root/scripts/move-keywords-to-server"
lumora_user=$1
if [ -z "${LUMORA_TEST_DB_DIR:-}" ]; then
  echo "runs under scripts/test-db" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/lumora-umzugtest.XXXXXX")
export HOME="$work/home" XDG_DATA_HOME="$work/data" XDG_RUNTIME_DIR="$work/run" TMPDIR="$work/tmp"
mkdir -p "$HOME" "$TMPDIR" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
folder="$XDG_DATA_HOME/Lumora/datenbank"
runtime="$XDG_RUNTIME_DIR/lumora"
self=$(id -un)
failures=0
fail() {
  echo "FAIL $*"
  failures=$((failures + 1))
}
# eventually COMMAND...: true once COMMAND succeeds, false after a minute.
eventually() {
  for _ in $(seq 600); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

# A running Lumora: the stand-in makes sure the private server runs and
# keeps its claim on it until its standard input ends; then the server's
# watchdog stops the server.
mkfifo "$work/lumora.in"
lumora="" lumora_in=""
open_lumora() {
  "$lumora_user" <"$work/lumora.in" >"$work/lumora.out" 2>&1 &
  lumora=$!
  # Processes started in the background while Lumora runs close this
  # descriptor: the stand-in ends when its last writer is gone.
  exec {lumora_in}>"$work/lumora.in"
  if ! eventually grep -q '^bereit' "$work/lumora.out"; then
    cat "$work/lumora.out"
    exit 1
  fi
}
end_lumora() {
  [ -n "$lumora" ] || return 0
  exec {lumora_in}>&-
  wait "$lumora"
  lumora=""
}
private_server_running() { pgrep -f -- "--datadir=$folder/daten" >/dev/null; }
# shellcheck disable=SC2317 # called through eventually
private_server_stopped() { ! private_server_running; }
# A server that the script failed to stop must not outlive the test either.
# shellcheck disable=SC2317 # called by the trap
stop_leftover_servers() {
  local pid
  for pid in $(pgrep -f -- "--datadir=$work/"); do kill "$pid"; done
}
trap 'end_lumora; stop_leftover_servers; rm -rf "$work"' EXIT

private() { mariadb --no-defaults --socket="$runtime/mariadb.sock" --user="$self" --default-character-set=utf8mb4 "$@"; }
target() { mariadb --no-defaults --socket="$LUMORA_TEST_DB_DIR/mysqld.sock" --user="$self" --default-character-set=utf8mb4 "$@"; }

# Every column, texts as their bytes in hex; the lines sorted, so the order
# the rows come back in does not matter. CHECKSUM TABLE adds the DOUBLE's bits.
fingerprint() {
  local client=$1 database=$2
  {
    "$client" --batch --skip-column-names "$database" -e "SELECT CONCAT_WS(' ',
      HEX(QuellPfadFileName), HEX(Filename), HEX(Erfasst_Datum_Zeit), HEX(AufnahmedatumZeit), HEX(Make),
      HEX(Model), HEX(OrientationDesc), HEX(Exposure), ExposureDez, HEX(Fstops), HEX(Aperture), HEX(MaxAperture),
      PixelXDimension, PixelYDimension, HEX(FlashDesc), ISO, FocalLength, HEX(Lens), HEX(ShutterSpeed), Orientation,
      HEX(Keywords), HEX(Keyword), HEX(HierarchicalSubject), HEX(Rating)) FROM fotos" | LC_ALL=C sort
    "$client" --batch --skip-column-names "$database" -e 'CHECKSUM TABLE fotos' | cut -f2
  } | sha256sum
}
count() { "$1" --batch --skip-column-names "$2" -e 'SELECT COUNT(*) FROM fotos'; }

open_lumora
# Awkward texts as Lumora stores them (UTF-8 over a utf8mb4 connection):
# quotes, backslashes, control characters, four-byte emoji, text that looks
# like Latin-1 read as UTF-8, a trailing space, a path of 1,000 characters,
# a DOUBLE without a short decimal form; then enough long rows that the
# dump splits its INSERTs.
private lumora <<'SQL'
CREATE TEMPORARY TABLE odd (path VARCHAR(1024), keyword VARCHAR(1024)) CHARACTER SET utf8mb4;
INSERT INTO odd VALUES
  ('/home/anna/Bilder/Anna''s "Hochzeit"/IMG_0001.jpg', 'O''Brien "der Ältere"'),
  ('/home/anna/Bilder/back\\slash\\n/IMG_0002.jpg', 'C:\\Fotos\\neu\\'),
  ('/home/anna/Bilder/🐈 Katzen/IMG 0003.jpg', '🐈‍⬛ Katze 👍🏽'),
  ('/home/anna/Bilder/GrÃ¼ÃŸe/Ã¤Ã¶Ã¼.jpg', 'Ã„ Ã– Ãœ ÃŸ Ã¿ Â©'),
  ('/home/anna/Bilder/Grüße/äöü.jpg', 'Ä Ö Ü ß ÿ © ½'),
  (CONCAT('/home/anna/Bilder/Tab', CHAR(9), 'Zeile', CHAR(10), 'CR', CHAR(13), 'Z', CHAR(26), '/x.jpg'),
   CONCAT('eins', CHAR(9), 'zwei', CHAR(10), 'drei', CHAR(13), CHAR(26), '%_')),
  ('/home/anna/Bilder/IMG.jpg ', 'Leerzeichen am Ende '),
  ('/home/anna/Bilder/IMG.jpg', ''),
  (CONCAT('/', REPEAT('Sehr langer Ordnername ä/', 39), 'Langer Dateiname.jpg'), REPEAT('langes Schlagwort ', 15));
INSERT INTO fotos SELECT path, SUBSTRING_INDEX(path, '/', -1), '2024.05.01 10:00', '2024:05:01 09:59:58',
  'Canon', 'EOS R5', 'Horizontal (normal)', '1/3', 1 / 3e0, '2.8', 'f/2.8', '', 8192, 5464, 'Blitz: nein',
  2147483647, -1, 'RF24-70mm F2.8 L IS USM', '1/3', 1, keyword, keyword, CONCAT('Orte|', keyword), '5'
  FROM odd;
INSERT INTO fotos SELECT CONCAT('/home/anna/Archiv/', seq, '.jpg'), CONCAT(seq, '.jpg'), '2024.05.01 10:00',
  '', '', '', '', '1/250', 0.004, '', '', '', 0, 0, '', 100, 50, '', '', 1, REPEAT('Schlagwort ', 300),
  CONCAT('Nummer ', seq), '', '' FROM seq_1_to_2000;
SQL
rows=$(count private lumora)
source_print=$(fingerprint private lumora)
end_lumora
eventually private_server_stopped || fail "the private server still runs after Lumora ended"

# The shared server: a user with a password that an option file must quote,
# an empty database, one whose table already holds a row, and one with a
# table of an older layout whose keyword column is too short.
password='Pa"ss \w#rd'\''x'
target <<SQL || exit 1
CREATE DATABASE lumora_test_leer CHARACTER SET utf8mb4;
CREATE DATABASE lumora_test_voll CHARACTER SET utf8mb4;
CREATE DATABASE lumora_test_gesperrt CHARACTER SET utf8mb4;
CREATE DATABASE lumora_test_alt CHARACTER SET utf8mb4;
CREATE USER 'buero'@'127.0.0.1' IDENTIFIED BY 'Pa"ss \\\\w#rd''x';
GRANT SELECT, INSERT, CREATE ON lumora_test_leer.* TO 'buero'@'127.0.0.1';
GRANT SELECT, INSERT, CREATE ON lumora_test_voll.* TO 'buero'@'127.0.0.1';
GRANT SELECT, INSERT, CREATE ON lumora_test_gesperrt.* TO 'buero'@'127.0.0.1';
GRANT SELECT, INSERT, CREATE ON lumora_test_alt.* TO 'buero'@'127.0.0.1';
SQL
target lumora_test_voll <"$root/sql/fotos.sql"
target lumora_test_voll -e "INSERT INTO fotos VALUES ('/büro/a.jpg', 'a.jpg', '', '', '', '', '', '', 0, '', '', '', 0, 0, '', 0, 0, '', '', 1, '', 'Büro', '', '')"
full_print=$(fingerprint target lumora_test_voll)
target lumora_test_alt <"$root/sql/fotos.sql"
target lumora_test_alt -e 'ALTER TABLE fotos MODIFY Keyword VARCHAR(255) NOT NULL'
# The port must come from the address, not from the client's environment.
address="127.0.0.1:$MYSQL_TCP_PORT"
unset MYSQL_TCP_PORT

# run NAME EXPECTED_STATUS(0|fail) EXPECTED_TEXT [ARGS...]: the script's
# status and a text it must say; the password comes from the environment.
run() {
  local name=$1 expected=$2 text=$3
  shift 3
  "$move" "$@" >"$work/out" 2>&1
  local status=$?
  if { [ "$expected" = 0 ] && [ $status -ne 0 ]; } || { [ "$expected" = fail ] && [ $status -eq 0 ]; }; then
    fail "$name: status $status:"$'\n'"$(cat "$work/out")"
  elif ! grep -qF -- "$text" "$work/out"; then
    fail "$name: expected \"$text\" in:"$'\n'"$(cat "$work/out")"
  fi
  if private_server_running; then
    fail "$name: Lumora's server still runs after the script"
  fi
}

export LUMORA_SERVER_PASSWORD=falsch
run wrongPassword fail "lehnt die Anmeldung von buero ab" "$address" lumora_test_leer buero
export LUMORA_SERVER_PASSWORD=$password
run portThatIsNone fail "ist keine Serveradresse" "127.0.0.1:99999" lumora_test_leer buero
run databaseWithoutRights fail "hat auf der Datenbank lumora_test_fremd nicht die nötigen Rechte" "$address" lumora_test_fremd buero
run tableWithRows fail "ist nicht leer (1 Zeile)" "$address" lumora_test_voll buero
[ "$(fingerprint target lumora_test_voll)" = "$full_print" ] || fail "tableWithRows: the server's table changed"
run keywordColumnTooShort fail "eine Spalte ist dort kürzer" "$address" lumora_test_alt buero
[ "$(count target lumora_test_alt)" -eq 0 ] || fail "keywordColumnTooShort: rows arrived, shortened"
long_tmp="$TMPDIR/$(printf 'Ordner%.0s' {1..15})"
mkdir "$long_tmp"
TMPDIR=$long_tmp run socketPathTooLong fail "ist für einen Socket zu lang" "$address" lumora_test_leer buero
rmdir "$long_tmp"
XDG_DATA_HOME="$work/nichts" run noOwnDatabase fail "keine eigene Datenbank" "$address" lumora_test_leer buero
target -e 'SHOW TABLES FROM lumora_test_leer' | grep -q . && fail "a refused move created the table"

# The move with Lumora closed: its server is started for the move and
# stopped again; the password comes from standard input.
unset LUMORA_SERVER_PASSWORD
run moveWithLumoraClosed 0 "enthält jetzt $rows Zeilen" "$address" lumora_test_leer buero <<<"$password"
[ "$(fingerprint target lumora_test_leer)" = "$source_print" ] || fail "moveWithLumoraClosed: rows differ"
left=$(find "$TMPDIR" -mindepth 1 -maxdepth 1)
[ -n "$left" ] && fail "moveWithLumoraClosed: left behind: $left"

export LUMORA_SERVER_PASSWORD=$password

# lock_table DATABASE: a read lock on the server's table holds up the rows
# that go in; unlock_table lets them go on.
lock_table() {
  target --batch --skip-column-names --unbuffered -e "SELECT CONNECTION_ID(); LOCK TABLES $1.fotos READ;
    SELECT SLEEP(300)" >"$work/blocker" 2>/dev/null {lumora_in}>&- &
  blocker=$!
  eventually test -s "$work/blocker" || fail "no lock on $1.fotos"
}
unlock_table() {
  target -e "KILL $(head -n1 "$work/blocker")"
  wait "$blocker"
}
# shellcheck disable=SC2317 # called through eventually
rows_wait_for_lock() {
  [ "$(target --batch --skip-column-names -e "SELECT COUNT(*) FROM information_schema.PROCESSLIST
    WHERE USER = 'buero' AND STATE LIKE 'Waiting for table%'")" -gt 0 ]
}

# Ctrl-C while the rows go in: the table stays empty and the own server
# stops; a Lumora started meanwhile waits for the move.
target lumora_test_gesperrt <"$root/sql/fotos.sql"
lock_table lumora_test_gesperrt
set -m # the script in a process group of its own, as in a terminal
"$move" "$address" lumora_test_gesperrt buero >"$work/out" 2>&1 &
mover=$!
set +m
eventually rows_wait_for_lock || fail "interrupted: the rows never waited for the lock: $(cat "$work/out")"
flock -n "$runtime/start.lock" true && fail "interrupted: start.lock was free during the move"
kill -INT -- -"$mover"
wait "$mover"
status=$?
unlock_table
[ $status -ne 0 ] || fail "interrupted: status 0: $(cat "$work/out")"
private_server_running && fail "interrupted: Lumora's server still runs after the script"
flock -n "$runtime/start.lock" true || fail "interrupted: start.lock still held after the script"
[ "$(count target lumora_test_gesperrt)" -eq 0 ] || fail "interrupted: rows arrived: $(cat "$work/out")"

# With Lumora open the script reads from its server. Lumora ends during the
# move: the script's claim keeps the server up until the move is done, then
# the server stops. --hinzufuegen adds to the rows already there, in a table
# that has got a key column of its own, as a Galera cluster wants it; the
# own data stay as they were.
target lumora_test_leer -e 'ALTER TABLE fotos ADD COLUMN id BIGINT UNSIGNED NOT NULL AUTO_INCREMENT PRIMARY KEY'
open_lumora
lock_table lumora_test_leer
"$move" --hinzufuegen "$address" lumora_test_leer buero >"$work/out" 2>&1 {lumora_in}>&- &
mover=$!
eventually rows_wait_for_lock || fail "moveWithLumoraOpen: the rows never waited for the lock: $(cat "$work/out")"
end_lumora
flock -n -x "$runtime/nutzer.lock" true && fail "moveWithLumoraOpen: the script holds no claim on the server"
unlock_table
wait "$mover" || fail "moveWithLumoraOpen: $(cat "$work/out")"
grep -qF "enthält jetzt $((2 * rows)) Zeilen" "$work/out" || fail "moveWithLumoraOpen: $(cat "$work/out")"
grep -qF "Lumora ist geöffnet" "$work/out" || fail "moveWithLumoraOpen: did not use Lumora's server: $(cat "$work/out")"
eventually private_server_stopped || fail "moveWithLumoraOpen: the server still runs after the move"
open_lumora
[ "$(fingerprint private lumora)" = "$source_print" ] || fail "moveWithLumoraOpen: the own data changed"
end_lumora

# As a normal user (nobody), who meets what root does not: a PATH without
# /usr/sbin, as Debian gives one, and a runtime folder in a place open to
# every account, where another one may have made the folder first.
if [ "$(id -u)" -eq 0 ]; then
  user_home="$work/nobody"
  shared="$work/shared"
  mkdir -p "$user_home/tmp" "$user_home/run" "$shared"
  chmod 711 "$work"
  chmod 1777 "$shared"
  chown -R nobody: "$user_home"
  chmod 700 "$user_home/run"
  as_user() {
    setpriv --reuid=nobody --regid=nogroup --clear-groups -- env -i HOME="$user_home" USER=nobody \
      PATH=/usr/local/bin:/usr/bin:/bin XDG_DATA_HOME="$user_home/data" XDG_RUNTIME_DIR="${user_runtime:-$user_home/run}" \
      TMPDIR="$user_home/tmp" LUMORA_SERVER_PASSWORD="$password" "$@"
  }
  user_folder="$user_home/data/Lumora/datenbank"
  user_server_running() { pgrep -f -- "--datadir=$user_folder/daten" >/dev/null; }
  # shellcheck disable=SC2317 # called through eventually
  user_server_stopped() { ! user_server_running; }
  # The user's own database with three rows, made by Lumora's code.
  as_user "$lumora_user" <"$work/lumora.in" >"$work/user.out" 2>&1 &
  user_lumora=$!
  exec {lumora_in}>"$work/lumora.in"
  eventually grep -q '^bereit' "$work/user.out" || fail "asUser: no own database: $(cat "$work/user.out")"
  as_user mariadb --no-defaults --socket="$user_home/run/lumora/mariadb.sock" --user=nobody lumora -e "
    INSERT INTO fotos SELECT CONCAT('/home/max/', seq, '.jpg'), CONCAT(seq, '.jpg'), '', '', '', '', '', '', 0,
      '', '', '', 0, 0, '', 0, 0, '', '', 1, '', 'Max', '', '' FROM seq_1_to_3" || fail "asUser: no rows"
  exec {lumora_in}>&-
  wait "$user_lumora"
  eventually user_server_stopped || fail "asUser: the own server still runs"
  target <<SQL
CREATE DATABASE lumora_test_nutzer CHARACTER SET utf8mb4;
GRANT SELECT, INSERT, CREATE ON lumora_test_nutzer.* TO 'buero'@'127.0.0.1';
SQL

  # A runtime folder that another account made, and one of the user's own
  # left open to others: the script looks for no server in either.
  for case in foreign open; do
    user_runtime=$shared
    mkdir -m 777 "$shared/lumora"
    chmod 777 "$shared/lumora"
    [ $case = open ] && chown nobody: "$shared/lumora"
    as_user "$move" "$address" lumora_test_nutzer buero >"$work/out" 2>&1 && fail "asUser $case: status 0: $(cat "$work/out")"
    grep -qF "gehört einem anderen Benutzer oder ist für andere offen" "$work/out" || fail "asUser $case: $(cat "$work/out")"
    target -e 'SHOW TABLES FROM lumora_test_nutzer' | grep -q . && fail "asUser $case: the table was made"
    rm -rf "$shared/lumora"
    user_runtime=""
  done

  # A port given with "localhost" goes to that port, not to a local socket;
  # mariadbd is found outside the PATH.
  as_user "$move" "localhost:${address##*:}" lumora_test_nutzer buero >"$work/out" 2>&1 || fail "asUser: $(cat "$work/out")"
  grep -qF "enthält jetzt 3 Zeilen" "$work/out" || fail "asUser: $(cat "$work/out")"
  [ "$(count target lumora_test_nutzer)" -eq 3 ] || fail "asUser: rows: $(count target lumora_test_nutzer)"
  user_server_running && fail "asUser: the own server still runs after the script"
else
  echo "not root: the cases of a normal user and another account are left out"
fi

[ $failures -eq 0 ] && echo "all passed"
exit $((failures > 0))
