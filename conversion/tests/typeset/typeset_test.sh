#!/usr/bin/env bash
# The promise itself: every formula here, converted in each wrapping mode and
# pasted into a paragraph of a small document, compiles with pdflatex. A
# formula converted with no wrapper goes where its user would put it, on lines
# of its own inside an equation; it keeps its edges as they were copied, so
# one whose edges are line breaks has no such place and is skipped.
#   typeset_test.sh TAMBLIX_CONVERT FIXTURE...
set -euo pipefail
convert=$1
shift
if ! command -v pdflatex >/dev/null; then
  echo "typeset_test: pdflatex not found (Debian package texlive-latex-base)" >&2
  exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
passed=0
skipped=0
for fixture in "$@"; do
  for mode in equation double-dollar dollar none; do
    name="$(basename "$fixture" .txt)-$mode"
    result=$("$convert" --wrap="$mode" "$fixture"; printf .)
    result=${result%.} # keeps the result's own trailing line breaks
    if [ "$mode" = none ]; then
      case $result in
      [$'\r\n']* | *[$'\r\n'])
        skipped=$((skipped + 1))
        continue
        ;;
      esac
      body=$'\\begin{equation}\n'"$result"$'\n\\end{equation}'
    else
      body=$result
    fi
    printf '%s\n' '\documentclass{article}' '\usepackage{amsmath}' '\begin{document}' \
      "Before ${body} after." '\end{document}' >"$work/$name.tex"
    if (cd "$work" && pdflatex -interaction=nonstopmode -halt-on-error "$name.tex" >/dev/null 2>&1); then
      passed=$((passed + 1))
    else
      failed=$((failed + 1))
      echo "FAILED: $name does not compile:"
      grep -A3 '^!' "$work/$name.log" | head -n 8
      echo "--- the document:"
      cat "$work/$name.tex"
      echo "---"
    fi
  done
done
echo "typeset: $passed passed, $failed failed, $skipped skipped"
[ "$failed" -eq 0 ]
