#!/usr/bin/env bash
# Each demo installation's simulated device has an identity of its own: a
# customer number and a loopback address chosen on its first start and kept,
# so that one installation's device record never reaches another's demo
# device. An installation made before identities were kept stays under the
# number its folders carry.
set -u
demo_sh=$1
fail=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
check() { if ! eval "$1"; then echo "FAILED: $2" >&2; fail=1; fi; }
# shellcheck source=/dev/null
. "$demo_sh"

identity() { # BASE: "nr address" as demo_identity gives them
  demo_identity "$1"
  echo "$demo_nr $demo_address"
}

a=$(identity "$work/a")
b=$(identity "$work/b")
read -r nr_a addr_a <<<"$a"
read -r nr_b addr_b <<<"$b"
for pair in "$nr_a $addr_a" "$nr_b $addr_b"; do
  read -r nr addr <<<"$pair"
  check '[ "$nr" -ge 1000 ] && [ "$nr" -le 65000 ]' "number $nr lies from 1000 to 65000"
  check '[[ "$addr" =~ ^127\.([0-9]+)\.([0-9]+)\.([0-9]+)$ ]] && [ "${BASH_REMATCH[1]}" -ge 16 ] &&
         [ "${BASH_REMATCH[1]}" -le 254 ] && [ "${BASH_REMATCH[3]}" -ge 1 ] && [ "${BASH_REMATCH[3]}" -le 254 ]' \
        "address $addr is a loopback address away from 127.0.0.x"
done
check '[ "$nr_a" != "$nr_b" ]' "two installations get two numbers ($nr_a, $nr_b)"
check '[ "$addr_a" != "$addr_b" ]' "two installations get two addresses ($addr_a, $addr_b)"

# Kept: the next start (a new shell) finds the same identity.
again=$(bash -c '. "$1"; demo_identity "$2"; echo "$demo_nr $demo_address"' _ "$demo_sh" "$work/a")
check '[ "$again" = "$a" ]' "the identity is kept across starts ($a, then $again)"
check 'grep -qx "Nr=$nr_a" "$work/a/Data/kavro-demo-identity"' "the number is kept in Data/kavro-demo-identity"

# A damaged address is chosen anew, the number stays.
printf 'Nr=%s\nAdresse=10.0.0.1\n' "$nr_a" > "$work/a/Data/kavro-demo-identity"
read -r nr addr <<<"$(identity "$work/a")"
check '[ "$nr" = "$nr_a" ] && [[ "$addr" == 127.* ]]' "a foreign address is replaced, the number kept ($nr $addr)"

# An installation whose demo device ran before: the number its folders carry.
mkdir -p "$work/alt/Data" "$work/alt/Device/4711"
echo Geraet1 > "$work/alt/Data/kavro-demo-device"
read -r nr addr <<<"$(identity "$work/alt")"
check '[ "$nr" = 4711 ]' "an earlier demo installation keeps number 4711 (got $nr)"
check '[[ "$addr" == 127.* ]]' "an earlier demo installation gets an address of its own ($addr)"
exit $fail
