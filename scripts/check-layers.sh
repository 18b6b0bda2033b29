#!/usr/bin/env bash
# Every folder under src/ is one library and may include only the folders
# below it. A new upward include fails this check, with the file and the line.
#
#   scripts/check-layers.sh [SRC_DIR]
set -euo pipefail
src=${1:-"$(dirname "$0")/../src"}

# Each folder and the folders it may include; a folder may always include itself.
declare -A allowed=(
  [net]=""
  [arp]=""
  [program]="net arp"
  [devices]="program net arp"
  [xport]="devices program net arp"
  [wmxos]="devices program net arp"
  [core]="xport wmxos devices program net arp"
  [plan]="core xport wmxos devices program net arp"
  [gui]="plan core xport wmxos devices program net arp"
  [cli]="plan core xport wmxos devices program net arp"
)

status=0
for dir in "$src"/*/; do
  folder=$(basename "$dir")
  if [[ ! -v allowed[$folder] ]]; then
    echo "src/$folder: a folder with no place in the layers (add it to scripts/check-layers.sh)"
    status=1
    continue
  fi
  while IFS=: read -r file line target; do
    [[ "$target" == "$folder" ]] && continue
    if [[ " ${allowed[$folder]} " != *" $target "* ]]; then
      echo "${file#"$src"/}:$line: $folder may not include $target/"
      status=1
    fi
  done < <(grep -HnoE '^#include "[a-z]+/' "$dir"*.h "$dir"*.cpp 2>/dev/null |
           sed -E 's|^([^:]+):([0-9]+):#include "([a-z]+)/$|\1:\2:\3|')
done
[ "$status" -eq 0 ] && echo "layers: every include points downward"
exit "$status"
