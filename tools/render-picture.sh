#!/usr/bin/env bash
# Renders the two pictures of the demo's PLAYER RANKINGS in the README: the
# .ANS file as a caller sees it, with Debian's ansilove (apt-get install
# ansilove), to docs/player-rankings.png; and its colour page as a browser
# shows it, with headless Chromium (tools/install-test-deps.sh installs it),
# to docs/player-rankings-page.png. The demo makes plain pages; for the
# second picture it is run once more with colour pages.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset demo >/dev/null
demo=build/release/demo
ansilove -q -o docs/player-rankings.png "$demo/bulletins/RANKINGS.ANS"
echo "docs/player-rankings.png"

# Slot 20, the last two lines of VELDRANK.CFG: pages on, in colour.
config="$demo/home/VELDRANK.CFG"
head -n 40 "$config" > "$config.new"
printf 'TRUE\r\nHTML COLOUR\r\n' >> "$config.new"
mv "$config.new" "$config"
(cd "$demo/elsewhere" && ../home/veldrank >/dev/null)

profile="$(mktemp -d)"
trap 'rm -rf "$profile"' EXIT
sandbox=()
if [ "$(id -u)" -eq 0 ]; then sandbox=(--no-sandbox); fi
chromium --headless --disable-gpu --hide-scrollbars --no-first-run "${sandbox[@]}" \
  --user-data-dir="$profile" --window-size=800,380 \
  --screenshot="$PWD/docs/player-rankings-page.png" \
  "file://$PWD/$demo/bulletins/RANKINGS.htm" 2>/dev/null
echo "docs/player-rankings-page.png"
