#!/usr/bin/env bash
# What the copies of the corpus scans weigh with --images remove and --images pixels, against
# their sources; a Markdown table on standard output. Usage:
#   bash bench/image_copy_sizes.sh [build folder] [corpus drawings folder]
set -euo pipefail
build="${1:-build}"
drawings="${2:-../shared/corpus/drawings}"
program="$build/redact_pdf/redact_pdf"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Each scan with a few words it shows (the scans have no text layer: only reading what is
# drawn finds them).
inputs=(
  "od-facility-scan-set-9p|Madison;Occupancy;Beauty"
  "od-kegonsa-bath-raster-4p|Schultz;Residence;dream"
  "od-kegonsa-field-markup-scan|Beam;length;determine"
  "solidworks-gearbox-raster-3p|Gearbox;Synchronizer;Shaft"
  "od-kegonsa-a400-interior-views|Fireplace;Schultz;Section"
)

kib() { echo $(( ($1 + 512) / 1024 )); }

echo "| input | pages | images (coding) | source KiB | remove KiB | pixels KiB | pixels / source | pixels time |"
echo "|---|---:|---|---:|---:|---:|---:|---:|"
for entry in "${inputs[@]}"; do
  name="${entry%%|*}"
  terms="${entry#*|}"
  [ -f "$drawings/$name.pdf" ] || { echo "| $name | missing | | | | | | |"; continue; }
  cp "$drawings/$name.pdf" "$work/"
  chmod u+w "$work/$name.pdf"
  source_bytes=$(stat -c %s "$work/$name.pdf")
  pages=$(pdfinfo "$work/$name.pdf" 2>/dev/null | awk '/^Pages:/ {print $2}')
  codings=$(pdfimages -list "$work/$name.pdf" 2>/dev/null |
    awk 'NR > 2 {n[$9]++} END {sep = ""; for (k in n) {printf("%s%d %s", sep, n[k], k); sep = ", "}}')
  for mode in remove pixels; do
    start=$(date +%s.%N)
    "$program" --terms-file "" --terms "$terms" --strip auto --images "$mode" --suffix "_$mode" \
      "$work/$name.pdf" >/dev/null 2>&1 || true
    end=$(date +%s.%N)
    eval "${mode}_bytes=\$(stat -c %s \"\$work/${name}_$mode.pdf\")"
    eval "${mode}_time=\$(echo \"\$end - \$start\" | bc)"
  done
  ratio=$(echo "scale=3; $pixels_bytes / $source_bytes" | bc)
  printf "| %s | %s | %s | %s | %s | %s | %.2fx | %.2f s |\n" "$name" "$pages" "$codings" \
    "$(kib "$source_bytes")" "$(kib "$remove_bytes")" "$(kib "$pixels_bytes")" "$ratio" "$pixels_time"
done
