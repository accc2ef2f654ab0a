#!/usr/bin/env bash
# Renders the demo's PLAYER RANKINGS .ANS file to docs/player-rankings.png, the
# picture in the README, with Debian's ansilove (apt-get install ansilove).
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --workflow --preset demo >/dev/null
ansilove -q -o docs/player-rankings.png build/release/demo/bulletins/RANKINGS.ANS
echo "docs/player-rankings.png"
