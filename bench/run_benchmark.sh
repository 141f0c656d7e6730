#!/bin/sh
# Times whole runs of newsjuggle against the floor: a program that does
# nothing but the transfers a run must make (dd bs=5000 for each copy, cat of
# each target). Prints the ratio of medians and the copy throughput.
#
#   bench/run_benchmark.sh [path/to/newsjuggle]
#
# A small run is also set against its floor, bench/small_run_floor (built
# beside the benchmarks): the same system calls and nothing else.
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
runs=${BENCH_RUNS:-5}
# The two commands of a comparison take turns in rounds, the order swapped
# every round, so that a change in the machine's load reaches both alike.
rounds=6
case $program in /*) ;; *) program=$PWD/$program ;; esac
if [ ! -x "$program" ]; then
  echo "no newsjuggle binary at $program (build it first, or name it)" >&2
  exit 1
fi
floor_program=$(dirname "$program")/bench/small_run_floor

mib=1048576
large_bytes=$((32 * mib))
long_line_bytes=32766
copy_block=5000
small_bytes=4096
# A batch of tiny runs is timed as a whole, started from a shell loop in the
# small environment cron gives, as a board's nightly job starts it: one such
# run lasts about a millisecond.
small_batch=200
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

# CR LF ended lines of exactly 32,766 bytes (the longest line a read gives).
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
make_rotation() {
  mkdir -p "$1"
  printf 'BBSNEWS.ANS\r\nBBSNEWS.ASC\r\n.ANS\r\n.ASC\r\nNEWS\r\n' > "$1/NEWS.CFG"
}

make_rotation "$scratch/short"
news_lines "$large_bytes" 0 > "$scratch/short/NEWS.ASC"
news_lines "$large_bytes" 1 > "$scratch/short/NEWS.ANS"
make_rotation "$scratch/long"
long_lines "$large_bytes" > "$scratch/long/NEWS.ASC"
ln "$scratch/long/NEWS.ASC" "$scratch/long/NEWS.ANS"
make_rotation "$scratch/small"
news_lines "$small_bytes" 0 > "$scratch/small/NEWS.ASC"
news_lines "$small_bytes" 1 > "$scratch/small/NEWS.ANS"

# --- commands -----------------------------------------------------------

ours="\"$program\" NEWS.CFG"
floor="dd if=NEWS.ASC of=FLOOR.ASC bs=$copy_block status=none && dd if=NEWS.ANS of=FLOOR.ANS bs=$copy_block status=none && cat FLOOR.ASC && cat FLOOR.ANS"
small_cat="cat NEWS.ASC NEWS.ANS"

# The median of the numbers read, one a line.
median_of() {
  sort -g | awk '{ t[NR] = $1 } END { if (NR % 2) print t[(NR + 1) / 2]; else print (t[NR / 2] + t[NR / 2 + 1]) / 2 }'
}

now_ns() { date +%s%N; }

# Fallback timing: the median wall time of single runs, after one warm-up run.
time_runs() {
  (
    cd "$1"
    i=0
    while [ $i -lt $((runs + 1)) ]; do
      start=$(now_ns)
      eval "$2" > /dev/null
      end=$(now_ns)
      [ $i -ge 1 ] && echo "$(( end - start ))" | awk '{ printf "%.9f\n", $1 / 1e9 }'
      i=$((i + 1))
    done
  ) | median_of
}

# A batch of tiny runs of the command: a shell loop in cron's environment.
batch_of() {
  echo "$cron_environment sh -c 'i=0; while [ \$i -lt $small_batch ]; do $1 > /dev/null; i=\$((i + 1)); done'"
}

# Fallback timing for tiny runs: the median per-run time of whole batches.
time_batches() {
  (
    cd "$1"
    b=0
    while [ $b -lt 3 ]; do
      start=$(now_ns)
      eval "$(batch_of "$2")"
      end=$(now_ns)
      echo "$(( end - start ))" | awk -v n="$small_batch" '{ printf "%.9f\n", $1 / 1e9 / n }'
      b=$((b + 1))
    done
  ) | median_of
}

# The medians of one round of two commands in one directory, printed as
# "first second". With hyperfine both run in the same invocation, through the
# same shell.
time_round() {
  dir=$1 first=$2 second=$3 mode=$4
  if command -v hyperfine > /dev/null 2>&1; then
    csv=$scratch/result.csv
    if [ "$mode" = tiny ]; then
      (cd "$dir" && hyperfine -N --style basic --warmup 1 --runs "$runs" --output null \
        --export-csv "$csv" "$(batch_of "$first")" "$(batch_of "$second")" >&2)
      awk -F, -v n="$small_batch" 'NR > 1 { printf "%.9f ", $4 / n } END { print "" }' "$csv"
      return
    else
      (cd "$dir" && hyperfine --style basic --warmup 1 --runs "$runs" --output null \
        --export-csv "$csv" "$first" "$second" >&2)
    fi
    awk -F, 'NR > 1 { printf "%s ", $4 } END { print "" }' "$csv"
  elif [ "$mode" = tiny ]; then
    echo "$(time_batches "$dir" "$first") $(time_batches "$dir" "$second")"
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
      set -- $(time_round "$1" "$2" "$3" "$4") "$@"
      first_time=$1 second_time=$2
    else
      set -- $(time_round "$1" "$3" "$2" "$4") "$@"
      first_time=$2 second_time=$1
    fi
    shift 2
    echo "$first_time" >> "$scratch/first.times"
    echo "$second_time" >> "$scratch/second.times"
    round=$((round + 1))
  done
  echo "$(median_of < "$scratch/first.times") $(median_of < "$scratch/second.times")"
}

report() {
  # label, ours, floor, bytes copied, target ratio
  awk -v label="$1" -v ours="$2" -v floor="$3" -v bytes="$4" -v target="$5" -v mib="$mib" 'BEGIN {
    printf "%-12s ours %8.2f ms  floor %8.2f ms  ratio %.3f (target <= %s)  ours %7.1f MiB/s  floor %7.1f MiB/s\n",
      label, ours * 1000, floor * 1000, ours / floor, target, bytes / mib / ours, bytes / mib / floor
  }'
}

main() {
  copied=$((2 * large_bytes))
  set -- $(compare "$scratch/short" "$ours" "$floor" large)
  short_ours=$1 short_floor=$2
  set -- $(compare "$scratch/long" "$ours" "$floor" large)
  long_ours=$1 long_floor=$2
  set -- $(compare "$scratch/small" "$ours" "$small_cat" tiny)
  small_ours=$1 small_cat_time=$2
  if [ -x "$floor_program" ]; then
    set -- $(compare "$scratch/small" "\"$floor_program\"" "$small_cat" tiny)
    small_floor=$1 small_floor_cat=$2
  fi

  echo
  echo "newsjuggle benchmark: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
  echo "scratch files on $(stat -f -c %T "$scratch"); timed with $(command -v hyperfine > /dev/null 2>&1 && echo hyperfine || echo "repeated timed runs")"
  echo "medians of $rounds rounds of $runs runs; each run copies two 32 MiB news files and types both targets"
  report "short lines" "$short_ours" "$short_floor" "$copied" 1.05
  report "long lines" "$long_ours" "$long_floor" "$copied" 1.0
  awk -v s="$short_ours" -v l="$long_ours" 'BEGIN {
    printf "throughput, long lines / short lines: %.3f (target >= 1/1.5 = 0.667)\n", s / l
  }'
  awk -v ours="$small_ours" -v cat="$small_cat_time" 'BEGIN {
    printf "small files: ours %.3f ms, cat of both %.3f ms, ratio %.3f (target <= 1.1)\n", ours * 1000, cat * 1000, ours / cat
  }'
  if [ -n "${small_floor:-}" ]; then
    awk -v floor="$small_floor" -v cat="$small_floor_cat" -v ours="$small_ours" -v ourcat="$small_cat_time" 'BEGIN {
      printf "small files, floor: its system calls alone %.3f ms, cat of both %.3f ms, ratio %.3f; ours to the floor %.3f\n",
        floor * 1000, cat * 1000, floor / cat, (ours / ourcat) / (floor / cat)
    }'
  else
    echo "small files, floor: not built (no $floor_program)"
  fi
}

main
