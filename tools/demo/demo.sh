# The demo device of "./kavro run" (sourced by ./kavro; uses $build_dir).
#
# While the demo installation's device list names no device of its own, the
# simulated play-out device (tests/support/fakecoder) runs on the loopback
# interface, on an address of its own at the devices' standard port, for as
# long as KavroPlan runs, under a device record "Demo" that points at that
# address. Each demo installation's device has an identity of its own, its
# customer number and address chosen on its first start and kept in
# <demo>/Data/kavro-demo-identity: a record of one installation (also one
# started with --no-demo) never reaches another installation's demo device
# on the same machine. On its first start the device gets a few
# pictures and clips made with ffmpeg (kept as they are in the device's
# archive folder, on the device in its own form, as a send puts them there)
# and a week plan that plays them, written by KavroDemo with the program's own
# store; the archive's data folder gets what a send leaves there (tables, play
# script, memory lists with the sizes the device holds), so a plan opened from
# the archive without the device (--no-demo) keeps every item, and a slave of
# the demo device gets each clip once. The device's memory lives in
# <demo>/Device, so what KavroPlan sends stays there for the next start.

demo_pid=
demo_port=8339
# The identity of the running installation's demo device (demo_identity sets them).
demo_nr=
demo_address=

# demo_random LOW HIGH: a random whole number from LOW to HIGH.
demo_random() {
  local low=$1 high=$2 n
  n=$(od -An -N4 -tu4 /dev/urandom 2>/dev/null | tr -d ' ')
  [ -n "$n" ] || n=$((RANDOM * 32768 + RANDOM))
  echo $((low + n % (high - low + 1)))
}

# demo_random_address: an address of 127.0.0.0/8 away from 127.0.0.x, where other programs serve.
demo_random_address() {
  echo "127.$(demo_random 16 254).$(demo_random 0 255).$(demo_random 1 254)"
}

# demo_identity_write FILE: keeps demo_nr and demo_address in FILE (written whole, then put in place).
demo_identity_write() {
  local file=$1
  printf 'Nr=%s\nAdresse=%s\n' "$demo_nr" "$demo_address" > "$file.tmp" && mv "$file.tmp" "$file"
}

# demo_identity BASE: sets demo_nr and demo_address to the installation's own, chosen on its first start and kept.
# An installation made before identities were kept goes on under the number its device and archive folders carry
# (4711) and gets an address of its own.
demo_identity() {
  local base=$1 file=$1/Data/kavro-demo-identity key value
  demo_nr= demo_address=
  if [ -f "$file" ]; then
    while IFS='=' read -r key value; do
      case $key in
        Nr) demo_nr=$value ;;
        Adresse) demo_address=$value ;;
      esac
    done < "$file"
  fi
  case $demo_nr in '' | *[!0-9]*) demo_nr= ;; esac
  case $demo_address in 127.*.*.*) ;; *) demo_address= ;; esac
  [ -n "$demo_nr" ] && [ -n "$demo_address" ] && return 0
  if [ -z "$demo_nr" ]; then
    if [ -f "$base/Data/kavro-demo-device" ] || [ -e "$base/Device/4711.state" ]; then
      demo_nr=4711
    else
      # Numbers from 1000 up: the device record takes four digits and more.
      demo_nr=$(demo_random 1000 65000)
    fi
  fi
  [ -n "$demo_address" ] || demo_address=$(demo_random_address)
  mkdir -p "$base/Data"
  demo_identity_write "$file"
}

# demo_fake_launch FAKE DEVICEDIR ADDRESS: starts the simulated device on ADDRESS at the standard port; false
# when it could not serve there.
demo_fake_launch() {
  local fake=$1 dev=$2 address=$3 i
  rm -f "$dev/ports"
  # It also ends by itself when this script is gone (killed without its traps).
  "$fake" --kdnr "$demo_nr" --memory "$dev/$demo_nr" --state "$dev/$demo_nr.state" --address "$address" --port "$demo_port" \
    --port-file "$dev/ports" --watch-pid $$ >/dev/null 2>"$dev/fakecoder.log" &
  demo_pid=$!
  for i in $(seq 100); do
    [ -s "$dev/ports" ] && return 0
    kill -0 "$demo_pid" 2>/dev/null || break
    sleep 0.1
  done
  [ -s "$dev/ports" ] && return 0
  kill "$demo_pid" 2>/dev/null
  wait "$demo_pid" 2>/dev/null
  demo_pid=
  return 1
}

# demo_ini_set FILE SECTION KEY VALUE: sets one key of a CR LF INI file (the section is made when missing).
# A file that already says so is left as it is: KavroPlan takes a new date of the device list for a new
# installation (and a teletext device for one to be sent its pages again).
demo_ini_set() {
  local file=$1 section=$2 key=$3 value=$4 tmp
  tmp=$(mktemp "$file.XXXXXX")
  awk -v s="[$section]" -v k="$key" -v v="$value" '
    { sub(/\r$/, "") }
    /^\[/ { if (inside && !done) { print k "=" v "\r"; done = 1 } inside = (tolower($0) == tolower(s)) }
    inside && tolower(substr($0, 1, length(k) + 1)) == tolower(k "=") { if (!done) print k "=" v "\r"; done = 1; next }
    { print $0 "\r" }
    END { if (!done) { if (!inside) print s "\r"; print k "=" v "\r" } }' "$file" > "$tmp" || { rm -f "$tmp"; return 1; }
  if cmp -s "$tmp" "$file"; then
    rm -f "$tmp"
  else
    chmod --reference="$file" "$tmp" 2>/dev/null
    mv "$tmp" "$file"
  fi
}

# demo_picture SOURCE OUT: a still picture of the ffmpeg test source SOURCE as the device plays pictures, an MPEG-2
# still-picture program stream made by KavroConv from a PNG (as an import makes it).
demo_picture() {
  local source=$1 out=$2 conv=$build_dir/tools/conv/KavroConv
  ffmpeg -hide_banner -loglevel error -y -f lavfi -i "$source" -frames:v 1 "${out%.mpg}.png" || return 1
  [ -x "$conv" ] || { echo "kavro: KavroConv is not built, the demo has no pictures" >&2; return 1; }
  "$conv" "${out%.mpg}.png" -still -o "$out" >/dev/null 2>&1 && [ -s "$out" ]
}

# demo_content BASE: pictures and clips made with ffmpeg (the pictures through KavroConv), in the device's archive
# folder as MPEG-2 program streams and on the device as a send puts them there (KavroDemo sends them).
demo_content() {
  local base=$1 tmp
  local memory=$base/Device/$demo_nr archive=$base/Data/Archiv/$demo_nr
  command -v ffmpeg >/dev/null 2>&1 || { echo "kavro: ffmpeg is missing, the demo device starts empty"; return 1; }
  [ -x "$build_dir/tools/demo/KavroDemo" ] || { echo "kavro: KavroDemo is not built, the demo device starts empty"; return 1; }
  mkdir -p "$archive"
  tmp=$(mktemp -d)
  local f=(-hide_banner -loglevel error -y)
  local v=(-c:v mpeg2video -b:v 4M -pix_fmt yuv420p -s 720x576 -r 25 -aspect 16:9)
  demo_picture testsrc=size=720x576:rate=25 "$tmp/0101.mpg" &&
  demo_picture smptehdbars=size=720x576:rate=25 "$tmp/0102.mpg" &&
  ffmpeg "${f[@]}" -f lavfi -i testsrc2=size=720x576:rate=25:duration=8 -f lavfi -i sine=frequency=440:duration=8 \
    "${v[@]}" -c:a mp2 -b:a 192k -ar 48000 -f vob "$tmp/0103.mpg" &&
  ffmpeg "${f[@]}" -f lavfi -i mandelbrot=size=720x576:rate=25 -f lavfi -i sine=frequency=660:duration=6 \
    "${v[@]}" -c:a mp2 -b:a 192k -ar 48000 -t 6 -f vob "$tmp/0104.mpg" || { rm -rf "$tmp"; return 1; }
  cp "$tmp"/*.mpg "$archive/"
  rm -f "$tmp"/*.png
  "$build_dir/tools/demo/KavroDemo" "$memory" "$base/Device/$demo_nr.state" --archive="$archive" --kdnr="$demo_nr" \
    "101:p:Testbild:$tmp/0101.mpg" "102:p:Farbbalken:$tmp/0102.mpg" \
    "103:c:Testclip:$tmp/0103.mpg" "104:c:Mandelbrot:$tmp/0104.mpg"
  local rc=$?
  rm -rf "$tmp"
  return $rc
}

# demo_device_start BASE: starts the simulated device unless the installation has devices of its own.
demo_device_start() {
  local base=$1 deck=$1/Data/KavroDeck.ini marker=$1/Data/kavro-demo-device dev=$1/Device port i
  local fake=$build_dir/tests/support/fakecoder/fakecoder
  if [ ! -f "$marker" ] && [ -f "$deck" ] && grep -qi '^\[Geraet' "$deck"; then return 0; fi
  [ -x "$fake" ] || { echo "kavro: the simulated device is not built ($fake)"; return 0; }
  demo_identity "$base"
  mkdir -p "$dev/$demo_nr"
  if [ ! -f "$marker" ] && [ ! -f "$dev/$demo_nr.state" ]; then
    echo "kavro: making the demo content with ffmpeg"
    demo_content "$base" || echo "kavro: the demo content could not be made"
  fi
  # The kept address; when another program serves there, a new one, kept from then on.
  local address=
  for i in $(seq 1 20); do
    if demo_fake_launch "$fake" "$dev" "$demo_address"; then address=$demo_address; break; fi
    demo_address=$(demo_random_address)
  done
  if [ -z "$address" ]; then
    echo "kavro: the simulated device did not start (see $dev/fakecoder.log)"
    return 0
  fi
  demo_identity_write "$base/Data/kavro-demo-identity"
  [ -f "$deck" ] || printf '[Installation]\r\nAlias=\r\n' > "$deck"
  if [ ! -f "$marker" ]; then
    local key value
    while IFS='=' read -r key value; do demo_ini_set "$deck" Geraet1 "$key" "$value"; done <<EOF
Nr=$demo_nr
Name=Demo
IPAuto=0
TimeOut=10
SendeplanBearbeiten=1
VideotextBearbeiten=0
Duplikatpfad=./Data/Archiv/$demo_nr
EOF
    echo "Geraet1" > "$marker"
    # The first start shows the editorial view: week plan, catalogue and play-out status.
    # (the per-PC settings file: host name "_" user name)
    local pc; pc="$(hostname 2>/dev/null || uname -n)_$(id -un 2>/dev/null)"
    [ -f "$base/Data/$pc.ini" ] || printf '[Anzeige]\r\nAnsicht=R\r\n' > "$base/Data/$pc.ini"
  fi
  # An address without a port and the standard port: a record the settings dialog accepts as it stands.
  demo_ini_set "$deck" Geraet1 IP "$address"
  demo_ini_set "$deck" Geraet1 Port 0
  echo "kavro: simulated device \"Demo\" ($demo_nr) on $address port $demo_port; ./kavro run --no-demo starts without it"
}

demo_device_stop() {
  [ -n "$demo_pid" ] || return 0
  kill "$demo_pid" 2>/dev/null
  wait "$demo_pid" 2>/dev/null
  demo_pid=
}
