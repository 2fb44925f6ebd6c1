#!/usr/bin/env bash
# One task of a Slurm job array over a list of drawings: the task takes its share of the list,
# writes the copies under the output folder and one JSON line per file as it finishes. Run it
# again after a failure or a kill and it skips what is done.
#
#   sbatch --array=1-N [--cpus-per-task=J] redact-array.sbatch LIST OUT RESULTS [OPTION...]
#
# LIST     the sources, one path a line (relative paths keep their folders under OUT)
# OUT      the folder of the copies
# RESULTS  the folder of the tasks' JSON lines, shard-I-of-N.jsonl; merge them afterwards with
#          redact_pdf --merge-reports --report report.json RESULTS/shard-*-of-N.jsonl
# OPTION   any further redact_pdf options: --terms-file, --strip, --ocr, --time-limit, ...
# To run again only some tasks of an array of N, name N: INKVEIL_SHARDS=N sbatch --array=3,7 ...
# The program is redact_pdf on the PATH, or the one INKVEIL_REDACT_PDF names.
#SBATCH --job-name=inkveil
#SBATCH --cpus-per-task=1
set -euo pipefail

if [ $# -lt 3 ]; then
  echo "usage: sbatch --array=1-N redact-array.sbatch LIST OUT RESULTS [OPTION...]" >&2
  exit 2
fi
list=$1 out=$2 results=$3
shift 3
if [ -z "${SLURM_ARRAY_TASK_ID:-}" ] || [ -z "${SLURM_ARRAY_TASK_COUNT:-}" ]; then
  echo "run as a job array: sbatch --array=1-N ..." >&2
  exit 2
fi
if [ -n "${INKVEIL_SHARDS:-}" ]; then
  # A rerun of single tasks (sbatch --array=3,7) names the whole array's N: the task's own id
  # is its share.
  count=$INKVEIL_SHARDS index=$SLURM_ARRAY_TASK_ID
  if ! [[ "$count" =~ ^[1-9][0-9]*$ ]] || ! [[ "$index" =~ ^[0-9]+$ ]] || [ "$index" -lt 1 ] ||
    [ "$index" -gt "$count" ]; then
    echo "with INKVEIL_SHARDS=$count the array's ids must lie in 1-$count (this task is $index)" >&2
    exit 2
  fi
else
  # The shares are counted 1..N, so the array must be a plain range (1-8, or 0-7), not a list.
  if [ "${SLURM_ARRAY_TASK_STEP:-1}" != 1 ] ||
    [ $((SLURM_ARRAY_TASK_MAX - SLURM_ARRAY_TASK_MIN + 1)) != "$SLURM_ARRAY_TASK_COUNT" ]; then
    echo "the array must be a range without steps or gaps, as --array=1-$SLURM_ARRAY_TASK_COUNT" >&2
    exit 2
  fi
  # An array starting elsewhere is a rerun of some tasks: counted alone they would redo the list.
  if [ "$SLURM_ARRAY_TASK_MIN" -gt 1 ]; then
    echo "to run again some tasks of an array of N, give INKVEIL_SHARDS=N (sbatch --export=ALL,INKVEIL_SHARDS=N)" >&2
    exit 2
  fi
  index=$((SLURM_ARRAY_TASK_ID - SLURM_ARRAY_TASK_MIN + 1))
  count=$SLURM_ARRAY_TASK_COUNT
fi
mkdir -p "$results"
exec "${INKVEIL_REDACT_PDF:-redact_pdf}" --files-from "$list" --shard "$index/$count" \
  --output-dir "$out" --jsonl "$results/shard-$index-of-$count.jsonl" --skip-done \
  --no-user-files -j "${SLURM_CPUS_PER_TASK:-1}" "$@"
