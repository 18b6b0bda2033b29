#!/usr/bin/env bash
# Lints the manual pages with both formatters Debian reads them with, and
# checks what a reader sees of them at a terminal's width: no word broken by
# hyphenation, no blanks stretched by justification, and a synopsis that names
# every option the command-line program takes.
#
#   scripts/check-man-pages.sh VERSION TRELVIX_CLI PAGE...
#
# VERSION is the project's version, which each page's title line must carry;
# TRELVIX_CLI is the built program, whose --help lists the options.
set -euo pipefail
# Rendered in UTF-8, where a hyphenation break shows as the hyphen U+2010
# rather than as a "-" that file names and options have too.
export LC_ALL=C.UTF-8
version=${1:?usage: scripts/check-man-pages.sh VERSION TRELVIX_CLI PAGE...}
cli=${2:?usage: scripts/check-man-pages.sh VERSION TRELVIX_CLI PAGE...}
shift 2
[ $# -gt 0 ] || { echo "usage: scripts/check-man-pages.sh VERSION TRELVIX_CLI PAGE..." >&2; exit 2; }

failed=0
fail() {
  echo "man page check: $*" >&2
  failed=1
}

for page in "$@"; do
  name=$(basename "$page")
  # mandoc: warnings and worse; style notes stay advice.
  if ! out=$(mandoc -Tlint -W warning "$page" 2>&1) || [ -n "$out" ]; then
    fail "mandoc finds fault with $name:"$'\n'"$out"
  fi
  # groff: every warning it knows of; it reports them on standard error.
  out=$(groff -man -ww -z "$page" 2>&1) || true
  [ -z "$out" ] || fail "groff warns about $name:"$'\n'"$out"

  title=$(sed -n '/^\.TH /{p;q}' "$page")
  [[ "$title" =~ ^\.TH\ [A-Z-]+\ 1\ [0-9]{4}-[0-9]{2}-[0-9]{2}\ \"Trelvix\ ${version//./\\.}\" ]] ||
    fail "$name: the title line is not '.TH NAME 1 YYYY-MM-DD \"Trelvix $version\" ...': $title"

  text=$(MANWIDTH=80 man -l "$page" 2>&1 | col -bx)
  # Hyphenation shows as U+2010 at a line's end.
  broken=$(grep -n '‐$' <<<"$text" | head -n 5 || true)
  [ -z "$broken" ] || fail "$name breaks words across lines:"$'\n'"$broken"
  # Justification puts two blanks between words inside a sentence.
  stretched=$(grep -nE '[a-z,;)]  +[a-z(]' <<<"$text" | head -n 5 || true)
  [ -z "$stretched" ] || fail "$name stretches its lines:"$'\n'"$stretched"
done

# Each command's synopsis in trelvix-cli.1 names every option the program's
# help for that command names.
for page in "$@"; do
  [ "$(basename "$page")" = trelvix-cli.1 ] || continue
  # One line per synopsis entry: wide enough that none wraps.
  synopsis=$(MANWIDTH=1000 man -l "$page" 2>/dev/null | col -bx |
             sed -n '/^SYNOPSIS/,/^[A-Z]/p')
  for command in adapters search set factory-defaults temp-ip plan; do
    entries=$(grep -E "^ +trelvix-cli $command( |$)" <<<"$synopsis" || true)
    [ -n "$entries" ] || { fail "the synopsis of trelvix-cli.1 lacks the command $command"; continue; }
    # The command's options: its usage lines, the lines of its option list,
    # and what the help says every command takes.
    mapfile -t options < <("$cli" "$command" --help |
      awk '/^Usage:/ { usage = 1 } /^$/ { usage = 0; every = 0 } /^Every command/ { every = 1 }
           usage || every || /^  +--/' |
      grep -oE -- '--[a-z][a-z-]*' | sort -u)
    [ ${#options[@]} -gt 0 ] || fail "trelvix-cli $command --help names no option"
    for option in "${options[@]}"; do
      grep -qE -- "(^|[[ ])${option}([] |=]|$)" <<<"$entries" ||
        fail "the synopsis of trelvix-cli.1 lacks $option for $command"
    done
  done
done

[ $failed -eq 0 ] || exit 1
echo "man pages: $# clean"
