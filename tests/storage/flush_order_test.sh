#!/bin/sh
# A settings file reaches the disk before its name does, and the name before the write is called
# done: the temporary file is fsynced, then renamed over the old one, then its folder is fsynced.
# Watched with strace on a real write of config.dat; skipped (77) where strace cannot run.
# Usage: flush_order_test.sh <test_storage program>
set -u
program=$1
command -v strace >/dev/null 2>&1 || { echo "no strace: skipped"; exit 77; }
trace=$(mktemp)
trap 'rm -f "$trace"' EXIT
# LeakSanitizer cannot run under ptrace: leaks are checked by the untraced run of the suite.
if ! ASAN_OPTIONS="${ASAN_OPTIONS:-}:detect_leaks=0" strace -f -e trace=openat,fsync,rename,renameat,renameat2,close -o "$trace" \
        "$program" --gtest_filter=RecordsTest.ConfigBytesAreLittleEndianFieldByField >/dev/null 2>&1; then
    grep -q 'PTRACE\|Operation not permitted' "$trace" 2>/dev/null && { echo "strace not allowed: skipped"; exit 77; }
    echo "the traced test failed"; exit 1
fi
awk '
    # The steps in the order they must come, each on the file descriptor the previous one opened.
    step == 0 && /openat\(.*save_files\/config\.dat\.tmp", O_WRONLY/ { fd = $NF; step = 1; next }
    step == 1 && $0 ~ "fsync\\(" fd "\\) += 0" { step = 2; next }
    step == 1 && /rename/ { print "renamed before the temporary file was flushed"; exit 1 }
    step == 2 && /rename\(.*config\.dat\.tmp", ".*config\.dat"\) = 0/ { step = 3; next }
    step == 3 && /openat\(.*save_files", O_RDONLY.*O_DIRECTORY\)/ { dir = $NF; step = 4; next }
    step == 4 && $0 ~ "fsync\\(" dir "\\) += 0" { step = 5; exit 0 }
    END { if (step != 5) { print "stopped at step " step " of 5 (open temp, fsync, rename, open folder, fsync)"; exit 1 } }
' "$trace" || { grep -E 'config\.dat|fsync|save_files"' "$trace" | sed 's/^/  /'; exit 1; }
echo "config.dat: temporary file fsynced, renamed, folder fsynced"
