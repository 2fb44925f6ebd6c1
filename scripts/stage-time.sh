# timed NAME COMMAND...: runs the command and says on stderr how long it took (the command's own
# output may go to a log); sourced, not run.
timed() {
  local name="$1" start=$SECONDS status=0
  shift
  "$@" || status=$?
  echo "== $name: $((SECONDS - start)) s" >&2
  return "$status"
}
