#!/usr/bin/env bash
# The demo set-up's INI writes: a key set to the value it holds leaves the
# device list untouched (same file, same date: KavroPlan reads a new date as
# a new installation); a new value or a new key is written once, in CR LF,
# the other lines kept, no work file left beside it.
set -u
. "$1"
fail=0
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
check() { if ! eval "$1"; then echo "FAILED: $2" >&2; fail=1; fi; }
deck=$dir/KavroDeck.ini
printf '[Installation]\r\nAlias=\r\n[Geraet1]\r\nNr=4711\r\nIP=127.47.11.1\r\nPort=0\r\n' > "$deck"
chmod 0644 "$deck"
touch -d '2020-01-02 03:04:05' "$deck"
before=$(stat -c '%i %Y %s' "$deck")
content=$(cat "$deck")

demo_ini_set "$deck" Geraet1 IP 127.47.11.1
demo_ini_set "$deck" Geraet1 Port 0
demo_ini_set "$deck" Geraet1 Nr 4711
check '[ "$(stat -c "%i %Y %s" "$deck")" = "$before" ]' "unchanged values leave the file as it was ($(stat -c '%i %Y %s' "$deck") vs $before)"
check '[ "$(cat "$deck")" = "$content" ]' "unchanged values keep the content"

demo_ini_set "$deck" Geraet1 IP 127.47.11.2
check '[ "$(stat -c %Y "$deck")" != "$(date -d "2020-01-02 03:04:05" +%s)" ]' "a new value is written"
check '[ "$(grep -c "^IP=" "$deck")" -eq 1 ]' "the key is there once"
check 'grep -q "^IP=127.47.11.2"$'"'"'\r$'"'"' "$deck"' "the new value in CR LF"
check 'grep -q "^Nr=4711"$'"'"'\r$'"'"' "$deck"' "the other keys are kept"
check '[ "$(stat -c %a "$deck")" = 644 ]' "the file keeps its permissions"

demo_ini_set "$deck" Neu Key wert
check 'grep -q "^\[Neu\]" "$deck" && grep -q "^Key=wert" "$deck"' "a new section and key are added"
check '[ "$(ls "$dir" | wc -l)" -eq 1 ]' "no work file is left: $(ls "$dir")"
exit $fail
