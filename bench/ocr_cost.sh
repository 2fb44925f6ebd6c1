#!/usr/bin/env bash
# What reading drawn text costs: CPU seconds of the whole process tree (the program and its
# workers) with OCR off and on, side by side, and their ratio; a Markdown table on standard
# output. Usage:
#   bash bench/ocr_cost.sh BUILD [HEAVY_SHEET] [corpus drawings folder] [file name filter]
# HEAVY_SHEET is the bench's heavy-sheet-a1.pdf (inkveil_bench writes it under its work folder,
# inputs/); the 16-page set is run at -j 4, everything else at -j 1.
set -euo pipefail
build="$1"
heavy="${2:-}"
drawings="${3:-../shared/corpus/drawings}"
only="${4:-}"
program="$build/redact_pdf/redact_pdf"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# 20 terms: the rarest words of four letters or more on the file, as client names are rare on a
# sheet; 1,000 terms: those among 980 made-up names that occur nowhere.
terms_for() {
  pdftotext "$1" - 2>/dev/null | tr -s ' \t\n' '\n' | grep -E '^[A-Za-z][A-Za-z-]{3,}$' |
    sort | uniq -c | sort -n -k1,1 -k2,2 | awk '{print $2}' | head -20 || true
}
made_up() { for i in $(seq 1 980); do printf 'Qzxv%04dWq\n' "$i"; done; }

cpu() {  # CPU seconds of the process tree, and whether the copy was reported clean
  local src="$1" terms="$2" jobs="$3" ocr="$4"
  rm -f "$work"/*_CONFIDENTIAL.pdf
  /usr/bin/time -o "$work/time.txt" -f '%U %S' "$program" --terms-file "$terms" -j "$jobs" \
    --ocr "$ocr" --time-limit 1200 "$src" >"$work/run.txt" 2>/dev/null || true
  local verdict=clean
  grep -q 'VERIFY PASS' "$work/run.txt" || verdict=NOT-CLEAN
  awk -v v="$verdict" 'END { printf "%.2f %s\n", $1 + $2, v }' "$work/time.txt"
}

row() {
  local name="$1" src="$2" jobs="$3" terms="$4" label="$5"
  local off on
  off=$(cpu "$src" "$terms" "$jobs" off)
  on=$(cpu "$src" "$terms" "$jobs" on)
  awk -v n="$name" -v l="$label" -v j="$jobs" -v off="${off%% *}" -v on="${on%% *}" \
    -v voff="${off#* }" -v von="${on#* }" \
    'BEGIN { printf "| %s | %s | %s | %.2f s (%s) | %.2f s (%s) | %.2fx |\n", n, l, j, off, voff,
             on, von, on / off }'
}

echo "Load average at start: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores; $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "| input | terms | -j | CPU, OCR off (verdict) | CPU, OCR on (verdict) | on / off |"
echo "|---|---|---:|---:|---:|---:|"
inputs=()
[ -n "$heavy" ] && [ -f "$heavy" ] && inputs+=("$heavy")
for f in "$drawings"/*.pdf; do [ -f "$f" ] && inputs+=("$f"); done
for src in "${inputs[@]}"; do
  name="$(basename "$src")"
  [ -n "$only" ] && [[ "$name" != *"$only"* ]] && continue
  cp "$src" "$work/$name"
  terms_for "$src" > "$work/terms20.txt"
  [ -s "$work/terms20.txt" ] || echo "Hargreaves" > "$work/terms20.txt"
  jobs=1
  [[ "$name" == *16p* ]] && jobs=4
  row "$name" "$work/$name" "$jobs" "$work/terms20.txt" "20"
  if [ "$src" = "$heavy" ]; then
    { cat "$work/terms20.txt"; made_up; } > "$work/terms1000.txt"
    row "$name" "$work/$name" "$jobs" "$work/terms1000.txt" "1,000"
  fi
done
