#!/usr/bin/env bash
# Fails when shipped code outside app/ and the platform backends calls what
# only a desktop has: X11, /proc, the HOME variable or the password database,
# the XDG folders, or a POSIX path written by hand ("/tmp/...", "~/...",
# "/usr/..."). A phone has none of them; such code belongs behind the engine's
# file layer (engine/core/Files), its platform file (engine/core/Platform) or
# in app/. Names the file and line of each.
# Run as: DesktopOnlyCalls.sh <source tree>
set -uo pipefail
root=${1:?pass the source tree}
cd "$root" || exit 2

# The platform backends: the one engine file that knows the desktop's places,
# and the backends over SDL, GL and OpenAL that a phone build swaps or keeps.
allowed='^(app/|engine/core/Platform\.|engine/[a-z]+/(Gl|Sdl|OpenAl)[A-Za-z]*\.)'

# Each rule: what it is, then an extended regular expression.
rules=(
  "X11"                        '(#[[:space:]]*include[[:space:]]*[<"](X11/|SDL_syswm)|XOpenDisplay|\bXlib\b)'
  "/proc"                      '"/proc(/|")'
  "the HOME variable"          '"HOME"'
  "the password database"      '\bgetpw(uid|nam)(_r)?[[:space:]]*\('
  "an XDG folder variable"     '"XDG_[A-Z_]+"'
  "a POSIX path by hand"       '"(~/|/(tmp|home|usr|etc|var|dev|run|sys|opt|mnt|root)(/|"))'
)

files=$(find engine game services tools -type f \( -name '*.h' -o -name '*.cpp' \) 2>/dev/null | sort)
if [ -z "$files" ]; then
  echo "no sources found under $root" >&2
  exit 2
fi
checked=$(wc -l <<<"$files")
offences=()
for ((i = 0; i < ${#rules[@]}; i += 2)); do
  what=${rules[i]}
  # One grep per rule over every file; then each hit is weighed on its own.
  while IFS= read -r hit; do
    file=${hit%%:*}
    rest=${hit#*:}
    line=${rest%%:*}
    text=${rest#*:}
    [[ $file =~ $allowed ]] && continue
    # Comments may name these things; only code counts.
    code=$(sed -E 's#^[[:space:]]*(//|/?\*).*##' <<<"$text")
    grep -qE "${rules[i + 1]}" <<<"$code" || continue
    offences+=("$file:$line: $what: $(sed -E 's/^[[:space:]]+//' <<<"$text")")
  done < <(xargs grep -nHE "${rules[i + 1]}" <<<"$files")
done

if [ ${#offences[@]} -gt 0 ]; then
  echo "${#offences[@]} desktop-only call(s) outside app/ and the platform backends:"
  printf '  %s\n' "${offences[@]}" | sort -t: -k1,1 -k2,2n
  exit 1
fi
echo "$checked files make no desktop-only call"
