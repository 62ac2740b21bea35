# Shared by the benchmarks of one set of many files (sourced, not run): reads
# --bin FOLDER [--files N] [--work FOLDER], makes a scratch folder unless one is given, and
# offers seconds CMD..., which runs CMD with its output kept in $work and prints its wall time.
me=$(basename "$0")
bin=
files=100000
work=
while [ $# -gt 0 ]; do
  case $1 in
    --bin) bin=$2; shift 2 ;;
    --files) files=$2; shift 2 ;;
    --work) work=$2; shift 2 ;;
    *) echo "usage: bench/$me --bin FOLDER [--files N] [--work FOLDER]" >&2; exit 2 ;;
  esac
done
[ -n "$bin" ] || { echo "bench/$me: --bin FOLDER is needed" >&2; exit 2; }
bin=$(cd "$bin" && pwd)
if [ -z "$work" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
fi
seconds() { /usr/bin/time -f %e -o "$work/time" "$@" >"$work/out" 2>"$work/err"; cat "$work/time"; }
