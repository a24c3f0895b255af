#!/usr/bin/env bash
# Makes the pictures of the guides in docs/pictures again: builds the tool kavro_bilder (tools/docs/Bilder.cpp),
# which runs each program's windows on Qt's offscreen platform (KavroPlan and KavroSync against the simulated
# play-out device of tests/support/fakecoder, holding the demo content of ./kavro run) and saves every window and
# dialog the guides show as a PNG.
# Run by hand after a window changed, then look at the pictures and commit them; CI does not run it.
#
#   tools/docs/make-pictures.sh [program ...]     programs: plan sync page link install (default: all)
# Uses the build of ./kavro (KAVRO_BUILD_DIR, default build/); KAVRO_JOBS limits the build's jobs.
set -euo pipefail

top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build_dir=${KAVRO_BUILD_DIR:-$top/build}
jobs=${KAVRO_JOBS:-$(nproc 2>/dev/null || echo 2)}
out=$top/docs/pictures
[ -f "$build_dir/build.ninja" ] || { echo "make-pictures: no build in $build_dir; run ./kavro build first" >&2; exit 1; }
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
cmake --build "$build_dir" -j "$jobs" --target kavro_bilder zt_fon app_vorlagen KavroDemo KavroConv

programs=("$@")
[ ${#programs[@]} -gt 0 ] || programs=(plan sync page link install)
export QT_QPA_PLATFORM=offscreen
# One font for every machine, so pictures differ only where a window changed.
export QT_FONT_DPI=96
mkdir -p "$out"
# The demo content of ./kavro run (pictures and clips made with ffmpeg, a week plan that plays them), which the
# simulated device holds in the pictures; without ffmpeg the device is empty.
demo=$(mktemp -d)
trap 'rm -rf "$demo"' EXIT
# shellcheck source=tools/demo/demo.sh
. "$top/tools/demo/demo.sh"
if demo_content "$demo"; then export KAVRO_BILDER_DEMO=$demo; else echo "make-pictures: the device shows no content" >&2; fi
failed=0
for p in "${programs[@]}"; do
  "$build_dir/tools/docs/kavro_bilder" "$p" "$out" "$build_dir/App" || { echo "make-pictures: $p ended with $?" >&2; failed=1; }
done
# Large pictures are cut down to a palette, which keeps window pictures small and sharp.
if command -v pngquant >/dev/null 2>&1; then
  for f in "$out"/*.png; do pngquant --force --skip-if-larger --output "$f" 64 -- "$f" 2>/dev/null || true; done
fi
du -k "$out"/*.png | sort -n | tail -n 3
exit $failed
