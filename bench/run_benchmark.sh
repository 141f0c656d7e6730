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
# scratch directory's parent (default $TMPDIR or /tmp). Each timed command
# runs under bench/child_usage, which reports the kernel's counts of its
# time and page faults, and under perf stat where the processor's counters
# can be read.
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
usage_program=$(dirname "$program")/bench/child_usage
for helper in "$floor_program" "$usage_program"; do
  if [ ! -x "$helper" ]; then
    echo "no $helper (build the bench preset)" >&2
    exit 1
  fi
done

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

# The medians of each column of the lines read.
column_medians() {
  cat > "$scratch/columns"
  columns=$(awk 'NR == 1 { print NF }' "$scratch/columns")
  i=1 line=
  while [ "$i" -le "$columns" ]; do
    line="$line $(awk -v i="$i" '{ print $i }' "$scratch/columns" | median_of)"
    i=$((i + 1))
  done
  echo $line
}

# Where the processor's counters can be read, perf stat counts each timed
# command's instructions too.
counts_instructions() {
  command -v perf > /dev/null 2>&1 || return 1
  perf stat -x, -e instructions -o "$scratch/perf.out" true 2> /dev/null || return 1
  awk -F, '$3 ~ /^instructions/ { found = $1 ~ /^[0-9]+$/ } END { exit !found }' "$scratch/perf.out"
}
instructions=$(counts_instructions && echo yes || echo no)

# A run shorter than a few milliseconds is timed in batches: a shell loop in
# cron's small environment, as a board's nightly job starts it. batch is the
# number of runs in one.
batch_of() {
  echo "$cron_environment sh -c 'i=0; while [ \$i -lt $batch ]; do $1 > /dev/null; i=\$((i + 1)); done'"
}

# One timed run (or batch) of the command, in the current directory: wall,
# user and system seconds, page faults, peak resident KiB and, where they
# are counted, instructions. All but the peak are per run of the program.
measure() {
  if [ "$instructions" = yes ]; then
    figures=$(perf stat -x, -e instructions -o "$scratch/perf.out" -- "$usage_program" sh -c "$1")
    figures="$figures $(awk -F, '$3 ~ /^instructions/ { print $1 }' "$scratch/perf.out")"
  else
    figures=$("$usage_program" sh -c "$1")
  fi
  echo "$figures" | awk -v n="$batch" '{
    printf "%.9f %.9f %.9f %.3f %d", $1 / n, $2 / n, $3 / n, $4 / n, $5
    if (NF > 5) printf " %.1f", $6 / n
    print ""
  }'
}

# The medians of one command's figures over its timed runs in one
# directory, after a warm-up.
time_runs() {
  (
    cd "$1"
    command=$2
    [ "$batch" -gt 1 ] && command=$(batch_of "$2")
    measure "$command" > /dev/null
    i=0
    while [ $i -lt "$runs" ]; do
      measure "$command"
      i=$((i + 1))
    done
  ) > "$scratch/runs"
  column_medians < "$scratch/runs"
}

# The medians over all rounds of two commands' figures, in the files
# first.figures and second.figures.
compare() {
  : > "$scratch/first.rounds"
  : > "$scratch/second.rounds"
  round=0
  while [ $round -lt $rounds ]; do
    if [ $((round % 2)) -eq 0 ]; then
      time_runs "$1" "$2" >> "$scratch/first.rounds"
      time_runs "$1" "$3" >> "$scratch/second.rounds"
    else
      time_runs "$1" "$3" >> "$scratch/second.rounds"
      time_runs "$1" "$2" >> "$scratch/first.rounds"
    fi
    round=$((round + 1))
  done
  column_medians < "$scratch/first.rounds" > "$scratch/first.figures"
  column_medians < "$scratch/second.rounds" > "$scratch/second.figures"
}

# A line of figures: the name, then wall, user and system time in
# milliseconds, page faults, peak memory and the instructions in millions.
figures_line() {
  awk -v name="$1" '{
    printf "  %-13s %9.3f %9.3f %9.3f %8.1f %8d", name, $1 * 1000, $2 * 1000, $3 * 1000, $4, $5
    if (NF > 5) printf " %9.2f", $6 / 1e6
  }' "$2"
}

# Ours over the other command of the last comparison, figure by figure:
# wall, user and system time, and user and system time together.
ratios() {
  awk 'NR == FNR { for (i = 1; i <= NF; i++) ours[i] = $i; next } {
    printf "   %6.3f %6.3f %6.3f %6.3f", ours[1] / $1, ours[2] / $2, ours[3] / $3, (ours[2] + ours[3]) / ($2 + $3)
  }' "$scratch/first.figures" "$scratch/second.figures"
}

# One file's block: ours, each floor and each other program, a line each,
# with ours over each of them from the comparison of the two.
row() {
  label=$1 dir=$scratch/$2 batch=$3
  shift 3
  heading="wall ms   user ms    sys ms   faults peak KiB"
  [ "$instructions" = yes ] && heading="$heading  Minstr"
  printf '%-15s %s   ours/it: wall   user    sys   u+s\n' "$label" "$heading"
  compare "$dir" "$ours" "$transfers"
  echo "$(figures_line ours "$scratch/first.figures")"
  echo "$(figures_line transfers "$scratch/second.figures")$(ratios)"
  compare "$dir" "$ours" "$calls"
  echo "$(figures_line calls "$scratch/second.figures")$(ratios)"
  for other in "$@"; do
    compare "$dir" "$ours" "$(run_of "$(absolute "$other")")"
    echo "$(figures_line "$other" "$scratch/second.figures")$(ratios)"
  done
}

echo "newsjuggle benchmark: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
echo "scratch files on $(stat -f -c %T "$scratch"); instructions $([ "$instructions" = yes ] && echo "counted by perf stat" || echo "not counted (perf stat cannot read the counters here)")"
echo "medians of $rounds alternating rounds of $runs runs (or batches), per run; a run copies both news files and types both targets"
echo "times and page faults as the kernel counted them for each command and the processes it waited for (wait4)"
# The batches are sized so that each lasts about a fifth of a second.
row "4 KiB short" short-4k 200 "$@"
row "64 KiB short" short-64k 100 "$@"
row "1 MiB short" short-1m 20 "$@"
row "32 MiB short" short-32m 1 "$@"
row "32 MiB long" long-32m 1 "$@"

# --- where the time goes ------------------------------------------------

# perf record's cpu-clock is a timer, so it samples where the processor's
# counters cannot be read; each sample is the program's, the loader's, the
# C library's or the kernel's. The totals above say how much a run costs;
# these say whose work it is, which the totals cannot: most of a small run
# is the kernel's and the loader's, the same in the run and the floor.
sample_rate=20000
samples_time() {
  command -v perf > /dev/null 2>&1 || return 1
  perf record -q -e cpu-clock -o "$scratch/probe.data" true > /dev/null 2>&1
}

# The microseconds per run of one command, sampled over runs runs in its
# directory: the kernel, the loader, the C library and the program itself
# (whose process has the name given).
parts_of() {
  (cd "$1" && perf record -q -e cpu-clock -F "$sample_rate" -o "$scratch/parts.data" -- $cron_environment \
    sh -c "i=0; while [ \$i -lt $3 ]; do $2 > /dev/null; i=\$((i + 1)); done") > /dev/null 2>&1
  perf report -i "$scratch/parts.data" --stdio -n --no-children --sort comm,dso 2> /dev/null |
    awk -v name="$(basename "$4" | cut -c1-15)" -v runs="$3" -v rate="$sample_rate" '
      $1 ~ /%$/ && $3 == name {
        if ($4 ~ /kallsyms/) part = 1; else if ($4 ~ /^ld-linux/) part = 2; else if ($4 ~ /^libc\./) part = 3
        else if ($4 == name) part = 4; else part = 5
        us[part] += $2 * 1e6 / rate / runs
      }
      END { printf "%9.1f %9.1f %9.1f %9.1f %9.1f\n", us[1], us[2], us[3], us[4], us[1] + us[2] + us[3] + us[4] + us[5] }'
}

parts_row() {
  label=$1 dir=$scratch/$2 runs=$3
  shift 3
  printf '%-15s %s\n' "$label" "   kernel    loader    C lib   program     total"
  printf '  %-13s %s\n' ours "$(parts_of "$dir" "$ours" "$runs" "$program")"
  printf '  %-13s %s\n' calls "$(parts_of "$dir" "$calls" "$runs" "$floor_program")"
  for other in "$@"; do
    printf '  %-13s %s\n' "$other" "$(parts_of "$dir" "$(run_of "$(absolute "$other")")" "$runs" "$other")"
  done
}

if samples_time; then
  echo "where the time goes: microseconds per run, from perf record's cpu-clock samples ($sample_rate a second)"
  parts_row "4 KiB short" short-4k 2000 "$@"
  parts_row "64 KiB short" short-64k 1000 "$@"
  parts_row "1 MiB short" short-1m 200 "$@"
else
  echo "where the time goes: not sampled (perf record cannot sample here)"
fi
