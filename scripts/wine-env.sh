# Sourced by the Wine scripts: the environment of the project's own Wine prefix.
APFEL_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export WINEPREFIX=${APFEL_WINEPREFIX:-$APFEL_ROOT/build/wineprefix}
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree=;mshtml="
export LANG=C.UTF-8
APFEL_WINE=/usr/lib/wine/wine64
[ -x "$APFEL_WINE" ] || APFEL_WINE=$(command -v wine64 || command -v wine)
