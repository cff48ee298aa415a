#!/usr/bin/env bash
# Checks that every folder of the programs includes only the folders (or, where the layout names
# them, the single headers) it may use. Prints each include that breaks the rules and fails.
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/../.." && pwd)}

# folder: what it may include besides its own headers ("dir/" a whole folder, else one header).
declare -A allowed=(
  [runtime]=""
  [toolkit]="runtime/"
  [series]="runtime/ toolkit/ graphics/"
  [standardize]="runtime/ toolkit/ series/saved_series.hpp series/tucson.hpp series/viewer.hpp chronology/mean_chronology.hpp graphics/ kalder/help_pages.hpp"
  [chronology]="runtime/ toolkit/ series/saved_series.hpp graphics/"
  [analyses]="runtime/ toolkit/ graphics/"
  [graphics]="runtime/ toolkit/ analyses/release_detection.hpp"
  [kalder]="runtime/ toolkit/ series/ standardize/ chronology/ analyses/ graphics/"
  [sigfree]="runtime/ toolkit/ sfgraphics/ fellstrand/tucson.hpp fellstrand/limits.hpp"
  [fellstrand]="runtime/ toolkit/ sigfree/ sfgraphics/"
  [sfgraphics]="runtime/ toolkit/ fellstrand/limits.hpp"
)

bad=0
checked=0
for folder in "${!allowed[@]}"; do
  for file in "$root/$folder"/*.cpp "$root/$folder"/*.hpp; do
    [ -e "$file" ] || continue
    while IFS= read -r header; do
      checked=$((checked + 1))
      dir=${header%%/*}
      [ "$dir" = "$folder" ] && continue
      ok=0
      for rule in ${allowed[$folder]}; do
        if [ "$rule" = "$dir/" ] || [ "$rule" = "$header" ]; then ok=1; fi
      done
      if [ $ok -eq 0 ]; then
        echo "${file#$root/}: includes $header"
        bad=1
      fi
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\/[^"]*\)".*/\1/p' "$file")
  done
done
if [ $checked -eq 0 ]; then
  echo "no project includes found under $root"
  exit 1
fi
exit $bad
