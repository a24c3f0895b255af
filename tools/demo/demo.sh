# The demo device of "./kavro run" (sourced by ./kavro; uses $build_dir).
#
# While the demo installation's device list names no device of its own, the
# simulated play-out device (tests/support/fakecoder) runs on the loopback
# interface, on an address of its own at the devices' standard port, for as
# long as KavroPlan runs, under a device record "Demo" (customer number 4711)
# that points at that address. On its first start the device gets a few
# pictures and clips made with ffmpeg (kept as they are in the device's
# archive folder, on the device in its own form, as a send puts them there)
# and a week plan that plays them, written by KavroDemo with the program's own
# store; the archive's data folder gets what a send leaves there (tables, play
# script, memory lists with the sizes the device holds), so a plan opened from
# the archive without the device (--no-demo) keeps every item, and a slave of
# the demo device gets each clip once. The device's memory lives in
# <demo>/Device, so what KavroPlan sends stays there for the next start.

demo_pid=
# The demo device serves on an address of its own in 127.0.0.0/8 at the devices' standard port, the first of
# <prefix>.1, <prefix>.2 ... where that port is free.
demo_address_prefix=127.47.11
demo_port=8339

# demo_fake_launch FAKE DEVICEDIR ADDRESS: starts the simulated device on ADDRESS at the standard port; false
# when it could not serve there.
demo_fake_launch() {
  local fake=$1 dev=$2 address=$3 i
  rm -f "$dev/ports"
  # It also ends by itself when this script is gone (killed without its traps).
  "$fake" --kdnr 4711 --memory "$dev/4711" --state "$dev/4711.state" --address "$address" --port "$demo_port" \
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
  local memory=$base/Device/4711 archive=$base/Data/Archiv/4711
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
  "$build_dir/tools/demo/KavroDemo" "$memory" "$base/Device/4711.state" --archive="$archive" \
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
  mkdir -p "$dev/4711"
  if [ ! -f "$marker" ] && [ ! -f "$dev/4711.state" ]; then
    echo "kavro: making the demo content with ffmpeg"
    demo_content "$base" || echo "kavro: the demo content could not be made"
  fi
  local address=
  for i in $(seq 1 20); do
    if demo_fake_launch "$fake" "$dev" "$demo_address_prefix.$i"; then address=$demo_address_prefix.$i; break; fi
  done
  if [ -z "$address" ]; then
    echo "kavro: the simulated device did not start (see $dev/fakecoder.log)"
    return 0
  fi
  [ -f "$deck" ] || printf '[Installation]\r\nAlias=\r\n' > "$deck"
  if [ ! -f "$marker" ]; then
    local key value
    while IFS='=' read -r key value; do demo_ini_set "$deck" Geraet1 "$key" "$value"; done <<'EOF'
Nr=4711
Name=Demo
IPAuto=0
TimeOut=10
SendeplanBearbeiten=1
VideotextBearbeiten=0
Duplikatpfad=./Data/Archiv/4711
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
  echo "kavro: simulated device \"Demo\" (4711) on $address port $demo_port; ./kavro run --no-demo starts without it"
}

demo_device_stop() {
  [ -n "$demo_pid" ] || return 0
  kill "$demo_pid" 2>/dev/null
  wait "$demo_pid" 2>/dev/null
  demo_pid=
}
