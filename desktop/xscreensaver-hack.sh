#!/bin/sh
# VELMORA as XScreenSaver's hack: takes the switches of the daemon and of its settings dialog and
# runs velmora, which takes no options (the words after its name name the settings file) and
# draws into the window named by $XSCREENSAVER_WINDOW.
#
#   --settings FILE   the settings file (the choices of velmora.xml)
#   --window-id ID    the settings dialog's preview window
#   --root            the screensaver's window: what velmora draws into anyway
#
# Any other words name the settings file, as they do for velmora. The program is found beside
# this hack's folder: PREFIX/libexec/xscreensaver/velmora runs PREFIX/bin/velmora.
name=
while [ $# -gt 0 ]; do
  case $1 in
    --settings | --window-id)
      if [ $# -lt 2 ]; then
        echo "velmora: $1 needs a value" >&2
        exit 2
      fi
      if [ "$1" = --settings ]; then
        name=$2
      else
        XSCREENSAVER_WINDOW=$2
        export XSCREENSAVER_WINDOW
      fi
      shift 2
      ;;
    --root | -root) shift ;;
    *)
      name="$name${name:+ }$1"
      shift
      ;;
  esac
done
program=$(dirname "$0")/../../bin/velmora
if [ -z "$name" ]; then
  exec "$program"
fi
exec "$program" "$name"
