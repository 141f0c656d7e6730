#!/bin/sh
# Times whole runs of newsjuggle on news files of 4 KiB, 64 KiB and 1 MiB (a
# real night's news) and of 32 MiB of short and of long lines, each against
# two floors: the bare transfers a run must make (dd bs=5000 for each copy,
# cat of each target), and bench/small_run_floor (built beside the
# benchmarks), which makes the system calls of a run and nothing else.
#
#   bench/run_benchmark.sh [path/to/newsjuggle [OTHER...]]
#
# Each OTHER program (an older build, say) is timed against the first on
# every file as well, in the same alternating rounds.
#
# BENCH_RUNS sets the timed runs per command and round (default 5); BENCH_DIR the
# scratch directory's parent (default $TMPDIR or /tmp). Uses hyperfine when
# it is installed, else repeated timed runs.
set -eu

# Without a controlling terminal, the utility's screen clearing never reaches
# the terminal the benchmark is watched on.
if [ -z "${NEWSJUGGLE_BENCH_DETACHED:-}" ]; then
  NEWSJUGGLE_BENCH_DETACHED=1 exec setsid -w sh "$0" "$@"
fi

program=${1:-build/bench/newsjuggle}
[ $# -gt 0 ] && shift
runs=${BENCH_RUNS:-5}
# The two commands of a comparison take turns in rounds, the order swapped
# every round, so that a change in the machine's load reaches both alike.
rounds=6

absolute() { case $1 in /*) echo "$1" ;; *) echo "$PWD/$1" ;; esac; }

program=$(absolute "$program")
for binary in "$program" "$@"; do
  if [ ! -x "$(absolute "$binary")" ]; then
    echo "no newsjuggle binary at $binary (build it first, or name it)" >&2
    exit 1
  fi
done
floor_program=$(dirname "$program")/bench/small_run_floor
if [ ! -x "$floor_program" ]; then
  echo "no $floor_program (build the bench preset)" >&2
  exit 1
fi

mib=1048576
kib=1024
long_line_bytes=32000
copy_block=5000
cron_environment="env -i PATH=/usr/bin:/bin SHELL=/bin/sh HOME=/root LOGNAME=root"

scratch=$(mktemp -d "${BENCH_DIR:-${TMPDIR:-/tmp}}/newsjuggle-bench.XXXXXX")
trap 'rm -rf "$scratch"' EXIT INT TERM

# The utility reads its console texts only from its own files; no interpreter
# is named, so TYPE is the built-in one, as on a board with no COMMAND.COM.
unset COMSPEC

# --- news files ---------------------------------------------------------

# Lines of about 80 columns, CR LF ended, up to the byte count given.
# ansi=1 adds colour sequences and box-drawing bytes around the text.
news_lines() {
  LC_ALL=C awk -v limit="$1" -v ansi="$2" 'BEGIN {
    text = "Trade Wars scores reset on the first of the month; new doors in [D]oors."
    while (written < limit) {
      n++
      if (ansi) line = sprintf("\033[1;3%dm%c \033[0;37m%-68.68s %06d\033[0m\r\n", n % 8, 205, text, n)
      else line = sprintf("  %-68.68s  %06d\r\n", text, n)
      if (written + length(line) > limit) break
      printf "%s", line
      written += length(line)
    }
  }'
}

# CR LF ended lines of exactly long_line_bytes bytes.
long_lines() {
  LC_ALL=C awk -v limit="$1" -v width="$long_line_bytes" 'BEGIN {
    unit = "\033[1;36m-=[ news ]=-\033[0m "
    while (length(line) < width) line = line unit
    line = substr(line, 1, width) "\r\n"
    for (written = 0; written + length(line) <= limit; written += length(line)) printf "%s", line
  }'
}

# A rotation directory: config NEWS.CFG with one entry NEWS whose sources are
# NEWS.ASC (mono) and NEWS.ANS (ANSI), targets BBSNEWS.ASC and BBSNEWS.ANS.
# A first run leaves the state file and the targets in place, as every
# night but the first finds them.
make_rotation() {
  mkdir -p "$1"
  printf 'BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nNEWS\r\n' > "$1/NEWS.CFG"
}

prepare() {
  (cd "$1" && "$program" NEWS.CFG > /dev/null)
}

# The short-line files, one directory a size: the name and the bytes.
short_sizes="4k:$((4 * kib)) 64k:$((64 * kib)) 1m:$mib 32m:$((32 * mib))"
for entry in $short_sizes; do
  dir=$scratch/short-${entry%%:*}
  make_rotation "$dir"
  news_lines "${entry#*:}" 0 > "$dir/NEWS.ASC"
  news_lines "${entry#*:}" 1 > "$dir/NEWS.ANS"
  prepare "$dir"
done
make_rotation "$scratch/long-32m"
long_lines $((32 * mib)) > "$scratch/long-32m/NEWS.ASC"
ln "$scratch/long-32m/NEWS.ASC" "$scratch/long-32m/NEWS.ANS"
prepare "$scratch/long-32m"

# --- commands -----------------------------------------------------------

run_of() { echo "\"$1\" NEWS.CFG"; }
ours=$(run_of "$program")
transfers="dd if=NEWS.ASC of=FLOOR.ASC bs=$copy_block status=none && dd if=NEWS.ANS of=FLOOR.ANS bs=$copy_block status=none && cat FLOOR.ASC && cat FLOOR.ANS"
calls="\"$floor_program\""

# The median of the numbers read, one a line.
median_of() {
  sort -g | awk '{ t[NR] = $1 } END { if (NR % 2) print t[(NR + 1) / 2]; else print (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

now_ns() { date +%s%N; }

# A run shorter than a few milliseconds is timed in batches: a shell loop in
# cron's small environment, as a board's nightly job starts it. batch is the
# number of runs in one.
batch_of() {
  echo "$cron_environment sh -c 'i=0; while [ \$i -lt $batch ]; do $1 > /dev/null; i=\$((i + 1)); done'"
}

# Fallback timing: the median time of one run, over single runs or batches,
# after a warm-up.
time_runs() {
  (
    cd "$1"
    command=$2
    [ "$batch" -gt 1 ] && command=$(batch_of "$2")
    i=0
    while [ $i -lt $((runs + 1)) ]; do
      start=$(now_ns)
      eval "$command" > /dev/null
      end=$(now_ns)
      [ $i -ge 1 ] && echo "$(( end - start ))" | awk -v n="$batch" '{ printf "%.9f\n", $1 / 1e9 / n }'
      i=$((i + 1))
    done
  ) | median_of
}

# The medians of one round of two commands in one directory, per run,
# printed as "first second". With hyperfine both run in the same invocation.
time_round() {
  dir=$1 first=$2 second=$3
  if command -v hyperfine > /dev/null 2>&1; then
    csv=$scratch/result.csv
    if [ "$batch" -gt 1 ]; then
      (cd "$dir" && hyperfine -N --style basic --warmup 1 --runs "$runs" --output null \
        --export-csv "$csv" "$(batch_of "$first")" "$(batch_of "$second")" >&2)
    else
      (cd "$dir" && hyperfine --style basic --warmup 1 --runs "$runs" --output null \
        --export-csv "$csv" "$first" "$second" >&2)
    fi
    awk -F, -v n="$batch" 'NR > 1 { printf "%.9f ", $4 / n } END { print "" }' "$csv"
  else
    echo "$(time_runs "$dir" "$first") $(time_runs "$dir" "$second")"
  fi
}

# The medians over all rounds of two commands, printed as "first second".
compare() {
  : > "$scratch/first.times"
  : > "$scratch/second.times"
  round=0
  while [ $round -lt $rounds ]; do
    if [ $((round % 2)) -eq 0 ]; then
      set -- $(time_round "$1" "$2" "$3") "$@"
      first_time=$1 second_time=$2
    else
      set -- $(time_round "$1" "$3" "$2") "$@"
      first_time=$2 second_time=$1
    fi
    shift 2
    echo "$first_time" >> "$scratch/first.times"
    echo "$second_time" >> "$scratch/second.times"
    round=$((round + 1))
  done
  echo "$(median_of < "$scratch/first.times") $(median_of < "$scratch/second.times")"
}

# One file's row: ours, each floor and each other program, in milliseconds,
# and ours over each of them.
row() {
  label=$1 dir=$scratch/$2 batch=$3
  shift 3
  set -- $(compare "$dir" "$ours" "$transfers") "$@"
  line=$(awk -v label="$label" -v ours="$1" -v floor="$2" 'BEGIN {
    printf "%-15s ours %8.3f ms  transfers %8.3f ms  ours/transfers %.3f", label, ours * 1000, floor * 1000, ours / floor }')
  shift 2
  set -- $(compare "$dir" "$ours" "$calls") "$@"
  line="$line$(awk -v ours="$1" -v floor="$2" 'BEGIN {
    printf "  calls %8.3f ms  ours/calls %.3f", floor * 1000, ours / floor }')"
  shift 2
  for other in "$@"; do
    set -- $(compare "$dir" "$ours" "$(run_of "$(absolute "$other")")") "$@"
    line="$line$(awk -v ours="$1" -v them="$2" -v name="$other" 'BEGIN {
      printf "\n%15s %s %8.3f ms  ours/it %.3f", "", name, them * 1000, ours / them }')"
    shift 2
  done
  echo "$line"
}

echo "newsjuggle benchmark: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "scratch files on $(stat -f -c %T "$scratch"); timed with $(command -v hyperfine > /dev/null 2>&1 && echo hyperfine || echo "repeated timed runs")"
echo "medians of $rounds alternating rounds of $runs runs (or batches); a run copies both news files and types both targets"
# The batches are sized so that each lasts about a fifth of a second.
row "4 KiB short" short-4k 200 "$@"
row "64 KiB short" short-64k 100 "$@"
row "1 MiB short" short-1m 20 "$@"
row "32 MiB short" short-32m 1 "$@"
row "32 MiB long" long-32m 1 "$@"
