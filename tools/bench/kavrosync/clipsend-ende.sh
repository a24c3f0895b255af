#!/bin/bash
# How long KavroSync's clip send takes from SIGTERM to its end while it calls
# a device that does not answer (a try of its greeting waits 8 s at the
# device time-out 100), for several moments of the signal after its window
# showed. Prints one line per moment and the median; asserts nothing.
#   tools/bench/kavrosync/clipsend-ende.sh [build folder] [rounds]
set -u
build=${1:-build}
runden=${2:-5}
programm=$(readlink -f "$build/apps/KavroSync/KavroSync")
[ -x "$programm" ] || { echo "no KavroSync in $build (./kavro build first)" >&2; exit 1; }
ordner=$(mktemp -d)
trap 'rm -rf "$ordner"' EXIT

einmal() {  # $1: seconds from the shown window to the signal; prints the seconds to the end
    local d="$ordner/lauf.$RANDOM"
    mkdir -p "$d/inst/App/bin" "$d/inst/Data" "$d/run" "$d/home" "$d/tmp"
    chmod 700 "$d/run"
    ln -s "$programm" "$d/inst/App/bin/KavroSync"
    printf '[Geraet1]\r\nNr=4711\r\nName=Studio\r\nIPAuto=0\r\nIP=127.0.0.1:9\r\nTimeOut=100\r\n' >"$d/inst/Data/KavroDeck.ini"
    echo x >"$d/clip.ts"
    (cd "$d/inst" && QT_QPA_PLATFORM=offscreen KAVRO_FENSTER_MELDEN=1 XDG_RUNTIME_DIR="$d/run" HOME="$d/home" \
        TMPDIR="$d/tmp" exec App/bin/KavroSync SendClip=1 IndexIni=1 "Pfad=$d/clip.ts" ClipNr=17 SubNr=1 Name=Neu \
        "TimeStamp=$d/e.txt" 2>"$d/err") &
    local pid=$!
    until grep -q "shown" "$d/err" 2>/dev/null; do sleep 0.01; done
    sleep "$1"
    local t0 t1
    t0=$(date +%s.%N)
    kill -TERM "$pid"
    wait "$pid"
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc
}

echo "KavroSync clip send, SIGTERM to end (load $(cut -d' ' -f1-3 /proc/loadavg))"
for moment in 0 0.6 2; do
    werte=()
    for ((i = 0; i < runden; i++)); do werte+=("$(einmal "$moment")"); done
    median=$(printf '%s\n' "${werte[@]}" | sort -n | sed -n "$(((runden + 1) / 2))p")
    printf 'signal %4ss after the window: median %6.2f s  (%s)\n' "$moment" "$median" "${werte[*]}"
done
