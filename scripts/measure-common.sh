# Sourced by the desktop's measuring scripts (measure-fps.sh, measure-memory.sh) once BUILD is set:
# the two programs they run (the game's window and the bare OpenGL replay), the software renderer on
# two threads with no sound and no vsync, and a scratch folder that goes when the script ends.
SHOT="$BUILD/tests/desktop/desktop-shot"
BARE="$BUILD/tests/desktop/gl-bare"
for tool in "$SHOT" "$BARE"; do
  if [ ! -x "$tool" ]; then
    echo "no $tool: build it first (cmake --build $BUILD --target desktop-shot gl-bare)" >&2
    exit 2
  fi
done
export LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=2 SDL_AUDIODRIVER=dummy MS_VSYNC=0
WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
