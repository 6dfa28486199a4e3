#!/usr/bin/env bash
# The default preset's tests once more, as an ordinary user. Root reads a file of mode 000 and
# passes every permission check, so a test that holds only for root passes unseen as root. A
# user of its own (fonconv-ci, created when missing) builds a copy of this tree in its home
# folder (mode 0700, as a user's is) and runs the same tests there.
# Needs: root (it creates the user; run by anyone else, the stage says so and does nothing, as
# the tests then ran as an ordinary user already); the packages of the groups build, tests and
# package.
source "$(dirname "$0")/lib.sh"
if [ "$(id -u)" != 0 ]; then
  echo "the tests as an ordinary user: not run again, as this is one ($(id -un))"
  exit 0
fi
scripts/install-dependencies build tests package
ci_user=fonconv-ci
id "$ci_user" >/dev/null 2>&1 || useradd --create-home --shell /bin/sh "$ci_user"
ci_home=$(getent passwd "$ci_user" | cut -d: -f6)
chmod 0700 "$ci_home"
rm -rf "$ci_home/fonconv"
at_exit 'rm -rf "$ci_home/fonconv"'
mkdir "$ci_home/fonconv"
tar -c --exclude=./.git --exclude='./build*' --exclude=./node_modules . |
  tar -x -C "$ci_home/fonconv"
chown -R "$ci_user:" "$ci_home/fonconv"
setpriv --reuid="$ci_user" --regid="$ci_user" --init-groups --reset-env \
  sh -c 'cd "$HOME/fonconv" && cmake --workflow --preset default' </dev/null
echo "the default preset's tests passed as the ordinary user $ci_user"
