#!/bin/bash
# The HTML bulletin in a real browser: headless Chromium renders the page
# to a PNG and dumps its DOM, whose text must hold the names, a name made
# of markup among them, in rank order.
# tests/tools/bulletin_browser_test.sh OMBPLAY [CHROMIUM]
# CHROMIUM, else $ROVADOD_CHROMIUM, else chromium on PATH; without one the
# test is skipped (exit 77).
set -u
ombplay=$1
chromium=${2:-${ROVADOD_CHROMIUM:-$(command -v chromium || command -v chromium-browser || true)}}
if [ -z "$chromium" ] || [ ! -x "$chromium" ]; then
  echo "SKIP: no chromium (install Debian's chromium, or set ROVADOD_CHROMIUM)"
  exit 77
fi
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch" || exit 1

fail() {
  echo "FAIL: $*"
  exit 1
}

# The deterministic sample, and a name of markup ranked fourth.
"$ombplay" sample 30 OMBPLAY.DAT >/dev/null || fail "no sample database"
hostile='<i>&amp;"'"'"'</i>'
"$ombplay" set --no-log OMBPLAY.DAT 9 "kesh_name=$hostile" gold=1500000000 >/dev/null || fail "set refused"
# Uncensored: a word list in this machine's /etc/rovadod is not the test's.
"$ombplay" bulletin --html --no-censor -o page.html OMBPLAY.DAT || fail "no page"

# Nothing of the caller's: its display, its home, its settings.
browse() {
  local flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
    --disable-component-update --disable-sync --hide-scrollbars "--user-data-dir=$scratch/profile")
  [ "$(id -u)" = 0 ] && flags+=(--no-sandbox)
  env -i PATH=/usr/bin:/bin HOME="$scratch" LANG=C.UTF-8 timeout 120 "$chromium" "${flags[@]}" "$@" \
    "file://$scratch/page.html"
}

browse --window-size=800,900 --screenshot="$scratch/page.png" >browser.log 2>&1 || {
  cat browser.log
  fail "chromium could not render the page"
}
[ -f page.png ] || fail "no screenshot"
[ "$(head -c 8 page.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "the screenshot is no PNG"
size=$(od -An -tu1 -j16 -N8 page.png | tr -s ' ' | sed 's/^ //')
read -r w1 w2 w3 w4 h1 h2 h3 h4 <<<"$size"
width=$(((w1 << 24) | (w2 << 16) | (w3 << 8) | w4))
height=$(((h1 << 24) | (h2 << 16) | (h3 << 8) | h4))
[ "$width" = 800 ] && [ "$height" = 900 ] || fail "the screenshot is ${width}x$height, not 800x900"
# A page of black alone compresses to a few kB; text in colours takes more.
bytes=$(stat -c %s page.png)
[ "$bytes" -gt 20000 ] || fail "the screenshot has only $bytes bytes: is the page blank?"

browse --dump-dom >dom.html 2>browser.log || {
  cat browser.log
  fail "chromium could not dump the DOM"
}
# Each row's name cell as text: tags out, then the serialiser's references.
names=$(grep -o '<td class="player">.*' dom.html | sed -e 's/^<td class="player">//' -e 's/<\/td>.*//' \
  -e 's/<[^>]*>//g' -e 's/&lt;/</g' -e 's/&gt;/>/g' -e 's/&quot;/"/g' -e 's/&#39;/'"'"'/g' -e 's/&amp;/\&/g')
want=$(printf '%s\n' Maximus AtTheCap Lucky "$hostile" Nightshade Gale27 Ashby30 Ingram28 Locke29 Rainbo)
if [ "$names" != "$want" ]; then
  echo "the DOM's names:"
  echo "$names"
  echo "wanted:"
  echo "$want"
  fail "the names are not the page's text in rank order"
fi
grep -q '<i>' dom.html && fail "a name became markup"
grep -q '<script' dom.html && fail "the page holds a script"
echo "PASS: ${width}x$height PNG of $bytes bytes, names in rank order"
