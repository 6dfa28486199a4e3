# What the stages share; each stage sources it first. It goes to the top of the tree, stops at
# the first failing command, and gives the stage CI_WORK, the scratch folder of the run: .ci/run
# makes one for all the stages, so that a later stage finds what an earlier one built there; a
# stage run alone makes its own and removes it at its end.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/../.."

# at_exit COMMAND: runs COMMAND when the stage ends, however it ends, the last one given first.
ci_exit_commands=()
at_exit() { ci_exit_commands=("$1" "${ci_exit_commands[@]}"); }
ci_on_exit() {
  local command
  for command in "${ci_exit_commands[@]}"; do eval "$command" || true; done
}
trap ci_on_exit EXIT

if [ -z "${CI_WORK:-}" ]; then
  CI_WORK=$(mktemp -d /tmp/fonconv-ci-XXXXXX)
  at_exit 'rm -rf "$CI_WORK"'
fi
export CI_WORK

# The default preset's build (build/), whose programs several stages run, package or compare
# with: configured when it is not, and brought up to date.
default_build() {
  [ -f build/CMakeCache.txt ] || cmake --preset default
  cmake --build --preset default
}
