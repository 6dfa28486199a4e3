#!/bin/sh
# fondump.exe writing to a console window, and to a pipe. Run on a terminal, wine gives a
# program a console of code page 437 and shows it on the terminal in UTF-8: text written
# through the wide console API arrives as its characters, while UTF-8 bytes written to the
# console as bytes would be read in code page 437 ("Café" as "Caf├⌐"). Into a pipe fondump
# writes the UTF-8 bytes themselves. Started on its own, the program is the only one on its
# console, as when started from Explorer: it asks for a key before the window closes; started
# from a Command Prompt (cmd /c) it does not.
#   console_output.sh WINE FOLDER-OF-FONDUMP.EXE
set -eu
wine=$1
fondump=$(cd "$2" && pwd)/fondump.exe
command -v script >/dev/null || { echo "SKIP: script(1), for a pseudo-terminal, is missing"; exit 77; }

scratch=$(mktemp -d /tmp/fonconv-console-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
# A version 4.x entry: Text0 "Café Müller ╔═╗ ß" in code page 437, in a file under a name
# that code page 437 lacks (電話.FON). And 200 entries whose Text0 and Text30 are all ═, whose
# table is many parts of a console write, each cut between two characters.
{ printf '\021Caf\202 M\201ller \311\315\273 \341'; head -c 100 /dev/zero; } | head -c 118 \
  > '電話.FON'
entry() {
  printf '\033'; printf '%27s' '' | tr ' ' '\315'; printf '\000\000\023'
  printf '%19s' '' | tr ' ' '\315'; head -c 100 /dev/zero
}
for i in $(seq 200); do entry | head -c 118; done > FULL.FON
export LANG=C.UTF-8
# Without the console's cursor sequences and carriage returns.
plain() { sed 's/\x1b\[[0-9;?]*[A-Za-z]//g' screen | tr -d '\r' > shown; }
show() {  # show FILE: fondump's table of FILE on the console, as the terminal shows it
  script -qec "stty cols 200; '$wine' cmd /c '$fondump' --layout 4x --table $1" /dev/null > screen
  plain
}
show 電話.FON

status=0
check() {
  if grep -qF -- "$2" "$3"; then found=yes; else found=no; fi
  if [ "$found" != "$1" ]; then
    echo "FAILED: expected '$2' $( [ "$1" = yes ] && echo in || echo 'not in' ) $3:"
    cat "$3"
    status=1
  fi
}
check yes 'Café Müller ╔═╗ ß' shown
check yes 'fondump: 電話.FON: holds 118 bytes, not 23600' shown
check no '├' shown
show FULL.FON
rows=$(grep -cF '═══════════════════════════' shown || true)
if [ "$rows" != 200 ]; then
  echo "FAILED: 200 rows of 27 ═ expected on the console, $rows shown"
  status=1
fi
check no '�' shown

"$wine" "$fondump" --layout 4x --csv -q '電話.FON' > piped
check yes '1,Café Müller ╔═╗ ß,,0,0,0,0,,,0,0,0,,0' piped
# On its own on the console: the question, answered by keys sent until the program has ended.
(while sleep 0.5; do printf x; done) |
  timeout 60 script -qec "'$wine' '$fondump' --version" /dev/null > screen
plain
check yes 'Press any key to close this window.' shown
script -qec "'$wine' cmd /c '$fondump' --version" /dev/null > screen
plain
check yes 'fondump 1.0.0' shown
check no 'Press any key' shown

[ "$status" = 0 ] && echo "fondump.exe: the console shows the characters; a pipe gets UTF-8;" \
  "its own window waits for a key"
exit "$status"
