#!/usr/bin/env bash
# What a change to reading drawn text costs: CPU seconds of the whole process tree (program and
# workers) with OCR off, and with OCR on for a build before the change and one after it, side by
# side, one file after the other; a Markdown table on standard output. Usage:
#   bash bench/ocr_compare.sh BEFORE_BUILD AFTER_BUILD FILE...
# Terms as bench/ocr_cost.sh picks them: the 20 rarest words of four letters or more that
# pdftotext finds ("Hargreaves" where it finds none). Every file at -j 1.
set -euo pipefail
before="$1/redact_pdf/redact_pdf"
after="$2/redact_pdf/redact_pdf"
shift 2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cpu() {  # CPU seconds of the process tree, and whether the copy was reported clean
  local program="$1" src="$2" ocr="$3"
  rm -f "$work"/*_CONFIDENTIAL.pdf
  /usr/bin/time -o "$work/time.txt" -f '%U %S' "$program" --terms-file "$work/terms.txt" -j 1 \
    --ocr "$ocr" --time-limit 1200 "$src" >"$work/run.txt" 2>/dev/null || true
  local verdict=clean
  grep -q 'VERIFY PASS' "$work/run.txt" || verdict=NOT-CLEAN
  awk -v v="$verdict" 'END { printf "%.2f %s\n", $1 + $2, v }' "$work/time.txt"
}

echo "Load average at start: $(cut -d' ' -f1-3 /proc/loadavg); $(nproc) cores; $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "| input | OCR off | OCR on, before | OCR on, after | after / off | after / before |"
echo "|---|---:|---:|---:|---:|---:|"
for src in "$@"; do
  name="$(basename "$src")"
  cp "$src" "$work/$name"
  pdftotext "$src" - 2>/dev/null | tr -s ' \t\n' '\n' | grep -E '^[A-Za-z][A-Za-z-]{3,}$' |
    sort | uniq -c | sort -n -k1,1 -k2,2 | awk '{print $2}' | head -20 >"$work/terms.txt" || true
  [ -s "$work/terms.txt" ] || echo "Hargreaves" >"$work/terms.txt"
  off=$(cpu "$after" "$work/$name" off)
  on_before=$(cpu "$before" "$work/$name" on)
  on_after=$(cpu "$after" "$work/$name" on)
  awk -v n="$name" -v off="$off" -v b="$on_before" -v a="$on_after" 'BEGIN {
    split(off, o, " "); split(b, x, " "); split(a, y, " ");
    printf "| %s | %.2f s (%s) | %.2f s (%s) | %.2f s (%s) | %.1fx | %.2fx |\n",
           n, o[1], o[2], x[1], x[2], y[1], y[2], y[1] / o[1], y[1] / x[1] }'
done
echo
echo "Load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
