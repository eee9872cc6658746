# Installs the Debian packages the project needs, only those missing. Sourced by ./run and ./test.
vantorik_packages=(
  build-essential cmake ccache pkg-config
  qtbase5-dev qtbase5-dev-tools qtbase5-private-dev libqt5serialport5-dev nlohmann-json3-dev
  fonts-wqy-microhei fontconfig qttranslations5-l10n
  xvfb xauth x11-utils xdotool
  iproute2 socat util-linux procps
  clang libclang-rt-14-dev
  libsdl2-dev libsndfile1-dev libaubio-dev
  lintian desktop-file-utils file
  pybind11-dev python3-dev python3-pytest
)

# Only for bench/startup.sh, which installs them itself (never ./run or ./test): the serial
# terminal its start-up and memory are measured against, and the X library its map watcher needs.
vantorik_bench_packages=(cutecom libx11-dev)

vantorik_install_deps() {
  local missing=()
  local p
  for p in "${vantorik_packages[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    if [ "$(id -u)" -ne 0 ]; then
      echo "Packages are missing and this is not root: run as root or install them first." >&2
      return 1
    fi
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# vantorik_build DIR [-DOPTION=VALUE...] [TARGET...]: configures and builds; everything when no
# target is named.
vantorik_build() {
  local dir=$1
  shift
  local defines=()
  while [ $# -gt 0 ] && [ "${1#-D}" != "$1" ]; do
    defines+=("$1")
    shift
  done
  local targets=()
  [ $# -gt 0 ] && targets=(--target "$@")
  # The compile cache serves any checkout of the project on this machine (a fresh clone builds from
  # the cache of an earlier one): paths are taken relative to the checkout, and the build folder is
  # left out of the hash.
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$VANTORIK_ROOT}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  cmake -S "$VANTORIK_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${defines[@]}" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)" "${targets[@]}"
}

# The tests whose threads share state: the serial port (receive thread, tick, editor task thread,
# its write queue), the discovery sender, the key set, the editor's task queue, the socket's flags,
# the controller's rest watch and the WiFi retries; and closing while they all run.
vantorik_tsan_tests='^(link\.test_serialport|link\.test_writequeue|pad\.test_restwatch|net\.test_discovery|app\.test_motioncontrol|net\.test_clientsocket|device\.test_operations|editor\.test_actioneditdlg|editor\.test_erasequestion|app\.test_mainwindow|app\.test_keydetect|e2e\.test_motion|e2e\.test_serial|e2e\.test_serialfaults|e2e\.test_editor|e2e\.test_closing|e2e\.test_reconnect|app\.test_wifiretry|editor\.test_documentfiles|app\.test_linkstates|ui\.test_picturewarmup|app\.test_editorbuild|app\.test_startwarmup|e2e\.test_gait|audio\.test_songplayer|audio\.test_songloader|editor\.test_songtrack|e2e\.test_songrun)$'

# vantorik_sanitizer_env address|thread: what the instrumented programs need at run time. Any
# report ends the program with a failure, so a test that triggers one fails.
vantorik_sanitizer_env() {
  local supp="$VANTORIK_ROOT/tools/sanitizers"
  if [ "$1" = address ]; then
    export ASAN_OPTIONS="abort_on_error=0:halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp"
    export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0"
  else
    export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp"
  fi
}

# Runs ctest in the current build folder with the given arguments. When a test fails, the failed
# checks (Qt Test's "FAIL!" lines with the place they were made, and the sanitizers' summaries) are
# printed again at the end, so
# that they stand at the bottom of a long log instead of between pages of debug output.
# Suites run two at a time by default (VANTORIK_TEST_JOBS): most of the long ones wait on
# timers, links and child processes rather than on the processor.
vantorik_ctest() {
  local status=0
  ctest --parallel "${VANTORIK_TEST_JOBS:-2}" "$@" || status=$?
  if [ $status -ne 0 ] && [ -f Testing/Temporary/LastTest.log ]; then
    echo "=== failed checks (from Testing/Temporary/LastTest.log)"
    awk '/^[0-9]+\/[0-9]+ Testing: / { test = $3 }
         /^(FAIL!|XPASS) / { print test ": " $0; left = 2; next }
         left > 0 && /^   Loc: / { print; left = 0 }
         /^SUMMARY: [A-Za-z]+Sanitizer|runtime error: / { print test ": " $0 }
         /^WARNING: ThreadSanitizer|ERROR: AddressSanitizer/ { print test ": " $0; frames = 6; next }
         frames > 0 && /^ +#[0-9]+ / { print; --frames }' Testing/Temporary/LastTest.log |
      head -60
  fi
  return $status
}
