# A private PulseAudio server for the audio tests, sourced by tools/test.sh: a null sink as
# the default output and a remap of its monitor as the default input (the multimedia module
# hides monitor sources). Runs in its own runtime folder; stopped by its own pid.
# start_sound_server exports PULSE_SERVER (and the runtime folders) only when it answers.

SOUND_SERVER_DIR=""
SOUND_SERVER_PID=""

start_sound_server() {
    if ! command -v pulseaudio >/dev/null 2>&1 || ! command -v pactl >/dev/null 2>&1; then
        echo "sound server: pulseaudio or pactl missing; audio tests will not find a server" >&2
        return 0
    fi
    SOUND_SERVER_DIR=$(mktemp -d /tmp/movra-sound.XXXXXX)
    mkdir -m 700 "$SOUND_SERVER_DIR/pulse"
    socket="$SOUND_SERVER_DIR/pulse/native"
    if ! HOME="$SOUND_SERVER_DIR" XDG_RUNTIME_DIR="$SOUND_SERVER_DIR" \
        PULSE_RUNTIME_PATH="$SOUND_SERVER_DIR/pulse" PULSE_STATE_PATH="$SOUND_SERVER_DIR/state" \
        pulseaudio -n --daemonize=yes --exit-idle-time=-1 --use-pid-file=yes \
            --log-target="file:$SOUND_SERVER_DIR/server.log" \
            -L "module-native-protocol-unix socket=$socket auth-anonymous=1" \
            -L "module-null-sink sink_name=movra_test_out rate=48000 channels=2" \
            -L "module-remap-source source_name=movra_test_in master=movra_test_out.monitor"; then
        echo "sound server: pulseaudio did not start (log: $SOUND_SERVER_DIR/server.log)" >&2
        return 0
    fi
    SOUND_SERVER_PID=$(cat "$SOUND_SERVER_DIR/pulse/pid" 2>/dev/null || true)
    export XDG_RUNTIME_DIR="$SOUND_SERVER_DIR"
    export PULSE_RUNTIME_PATH="$SOUND_SERVER_DIR/pulse"
    export PULSE_SERVER="unix:$socket"
    pactl set-default-sink movra_test_out
    pactl set-default-source movra_test_in
    echo "sound server: pid $SOUND_SERVER_PID at $PULSE_SERVER"
}

stop_sound_server() {
    if [ -n "$SOUND_SERVER_PID" ] && kill "$SOUND_SERVER_PID" 2>/dev/null; then
        tries=0
        while kill -0 "$SOUND_SERVER_PID" 2>/dev/null && [ "$tries" -lt 50 ]; do
            sleep 0.1
            tries=$((tries + 1))
        done
        kill -9 "$SOUND_SERVER_PID" 2>/dev/null || true
    fi
    SOUND_SERVER_PID=""
    if [ -n "$SOUND_SERVER_DIR" ]; then
        rm -rf "$SOUND_SERVER_DIR"
        SOUND_SERVER_DIR=""
    fi
}
