#!/bin/sh
# Checks a disc of a split: a drive, an image file or a mounted folder. Every file is read back
# and compared with the checksum list the disc carries (SHA256SUMS on its root, in sha256sum's
# format); a drive or an image is also checked by xorriso against the MD5 of every file it
# recorded when the disc was written. It names every file that differs, is missing, is extra
# or cannot be read, and ends with status 0 only when all match (1 when not, 2 for a command
# line it does not take). Progress, with bytes and the time left, goes to standard error.
# --catalog also compares the disc with the set's catalog: its lines for the disc whose volume
# label the disc carries (a folder: --disc LABEL_N, else the folder's own name).
set -eu
me=checkdisc.sh
version=@PROJECT_VERSION@
export LC_ALL=C

say() { printf '%s\n' "$*"; }

usage() {
  say "usage: $me [--catalog FILE [--disc LABEL_N]] SOURCE"
  say "  SOURCE: a folder (a mounted disc), an image file, or a drive (/dev/sr0, stdio:FILE)"
}

source=
catalog=
volume=
while [ $# -gt 0 ]; do
  case $1 in
    --catalog | --disc)
      if [ $# -lt 2 ] || [ -z "$2" ]; then
        usage >&2
        exit 2
      fi
      [ "$1" = --catalog ] && catalog=$2 || volume=$2
      shift
      ;;
    --help)
      usage
      exit 0
      ;;
    --version)
      say "$me (discdeal) $version"
      exit 0
      ;;
    --)
      [ $# -eq 2 ] && [ -z "$source" ] || {
        usage >&2
        exit 2
      }
      source=$2
      shift
      ;;
    -*)
      usage >&2
      exit 2
      ;;
    *)
      if [ -n "$source" ]; then
        usage >&2
        exit 2
      fi
      source=$1
      ;;
  esac
  shift
done
if [ -z "$source" ] || { [ -n "$volume" ] && [ -z "$catalog" ]; }; then
  usage >&2
  exit 2
fi
if [ -n "$catalog" ] && [ ! -f "$catalog" ]; then
  say "$me: no catalog '$catalog'" >&2
  exit 2
fi

if [ -d "$source" ]; then
  kind=folder
elif [ -f "$source" ]; then
  kind=image
  case $source in
    /*) drive=stdio:$source ;;
    *) drive=stdio:$PWD/$source ;;
  esac
else
  kind=drive
  drive=$source
fi
if [ "$kind" != folder ] && ! command -v xorriso >/dev/null 2>&1; then
  say "$me: xorriso is not installed (apt-get install xorriso)" >&2
  exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 130' INT TERM HUP

# Names travel between the steps in one form: every byte below 32, DEL and '\' as \ooo, so
# that a name is one field of one line whatever it holds.
lib='
function init(   i) {
  for (i = 1; i < 256; i++) ord[sprintf("%c", i)] = i
  special = "[" sprintf("%c", 1) "-" sprintf("%c", 31) sprintf("%c", 127) "\\\\]"
}
function enc(s,   out, i, c) {
  if (s !~ special) return s
  out = ""
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (ord[c] < 32 || ord[c] == 127 || c == "\\") out = out sprintf("\\%03o", ord[c])
    else out = out c
  }
  return out
}
function dec(s,   out, at) {
  out = ""
  while ((at = index(s, "\\")) > 0) {
    out = out substr(s, 1, at - 1) sprintf("%c", octal(substr(s, at + 1, 3)))
    s = substr(s, at + 4)
  }
  return out s
}
function octal(d) {
  return (substr(d, 1, 1) + 0) * 64 + (substr(d, 2, 1) + 0) * 8 + substr(d, 3, 1)
}
# A name as xorriso prints it with -backslash_codes encode_output: pieces in single quotes,
# a quote as "'"'"'", escapes inside.
function unquote(s,   out, i, c, e, q) {
  out = ""
  q = 0
  for (i = 1; i <= length(s); i++) {
    c = substr(s, i, 1)
    if (c == "\047" && q != 2) { q = q ? 0 : 1; continue }
    if (c == "\"" && q != 1) { q = q ? 0 : 2; continue }
    if (c == "\\" && q == 1) {
      e = substr(s, ++i, 1)
      if (e ~ /[0-7]/) { c = sprintf("%c", octal(substr(s, i, 3))); i += 2 }
      else if (e == "n") c = "\n"
      else if (e == "t") c = "\t"
      else if (e == "r") c = "\r"
      else if (e == "a") c = sprintf("%c", 7)
      else if (e == "b") c = sprintf("%c", 8)
      else if (e == "v") c = sprintf("%c", 11)
      else if (e == "f") c = sprintf("%c", 12)
      else if (e == "e") c = sprintf("%c", 27)
      else c = e
    }
    out = out c
  }
  return out
}
# A path of the disc as the lists hold it: no leading "./" or "/".
function relative(p) {
  sub(/^\.\//, "", p)
  sub(/^\/+/, "", p)
  return p
}
'

problems=$work/problems  # one line each: what, then the name in the one form
: >"$problems"

# The disc's list, as "sha256<TAB>name" lines in $work/expected.
sums=
if [ "$kind" = folder ]; then
  [ -f "$source/SHA256SUMS" ] && sums=$source/SHA256SUMS
else
  if xorriso -md5 off -osirrox on -indev "$drive" -extract /SHA256SUMS "$work/SHA256SUMS" \
    >"$work/log" 2>&1 && [ -f "$work/SHA256SUMS" ]; then
    sums=$work/SHA256SUMS
  elif grep -q 'Cannot acquire drive\|Cannot read ISO image tree\|not a known' "$work/log"; then
    cat "$work/log" >&2
    say "$me: cannot read $source" >&2
    exit 1
  fi
fi
if [ -n "$sums" ]; then
  awk "$lib"'
    BEGIN { init() }
    $0 == "" { next }
    {
      line = $0
      escaped = substr(line, 1, 1) == "\\"
      if (escaped) line = substr(line, 2)
      hash = tolower(substr(line, 1, 64))
      mark = substr(line, 65, 2)
      name = substr(line, 67)
      if (hash !~ /^[0-9a-f]+$/ || length(hash) != 64 || (mark != "  " && mark != " *") ||
          name == "") {
        print "bad list line\t" NR > problems
        next
      }
      if (escaped) {
        out = ""
        while ((at = index(name, "\\")) > 0) {
          e = substr(name, at + 1, 1)
          out = out substr(name, 1, at - 1) (e == "n" ? "\n" : e == "r" ? "\r" : e)
          name = substr(name, at + 2)
        }
        name = out name
      }
      print hash "\t" enc(relative(name))
    }' problems="$problems" "$sums" >"$work/expected"
else
  : >"$work/expected"
  if [ -n "$catalog" ]; then
    say "$me: the disc carries no SHA256SUMS: it is checked against the catalog" >&2
  elif [ "$kind" = folder ]; then
    say "$me: $source holds no SHA256SUMS: nothing to check its files against" >&2
    exit 1
  fi
  say "$me: the disc carries no SHA256SUMS: only the MD5 checksums xorriso recorded are checked" >&2
fi

# The disc's files, as "size<TAB>name" lines in $work/actual.
if [ "$kind" = folder ]; then
  (cd "$source" && find . -type f -printf '%s\t%P\0') | awk "$lib"'
    BEGIN { init(); RS = "\0" }
    {
      tab = index($0, "\t")
      print substr($0, 1, tab - 1) "\t" enc(substr($0, tab + 1))
    }' >"$work/actual"
else
  xorriso -md5 off -indev "$drive" -backslash_codes encode_output \
    -find / -type f -exec report_lba -- >"$work/lba" 2>"$work/log" || :
  # A disc cut short: the file system says it is larger than what can be read.
  sed -n 's/.*ISO image size \([0-9]*\)s larger than readable size \([0-9]*\)s.*/\1 \2/p' \
    "$work/log" | while read -r size readable; do
    printf 'cut short\tonly %s of its %s sectors can be read\n' "$readable" "$size" >>"$problems"
  done
  awk "$lib"'
    BEGIN { init() }
    /^File data lba:/ {
      split($0, f, ",")
      if (f[1] !~ /: *0 *$/) next  # the further extents of a large file
      name = relative(unquote(substr($0, index($0, "\047"))))
      size = f[4] + 0
      print size "\t" enc(name)
    }' "$work/lba" >"$work/actual"
fi

# The catalog's lines for this disc, as "sha256<TAB>name" in $work/catalog; without a list on
# the disc, they are the list checked.
: >"$work/catalog"
if [ -n "$catalog" ]; then
  if [ -z "$volume" ]; then
    if [ "$kind" = folder ]; then
      volume=$(basename "$(cd "$source" && pwd)")
    else
      volume=$(sed -n "s/^Volume id *: '\(.*\)'\$/\1/p" "$work/log" | head -n 1)
    fi
  fi
  case ${volume##*_} in
    '' | *[!0-9]*) volume= ;;
  esac
  case $volume in
    ?*_*) ;;
    *) volume= ;;
  esac
  if [ -z "$volume" ]; then
    say "$me: which disc of the catalog is this? Name it with --disc LABEL_N" >&2
    exit 2
  fi
  awk "$lib"'
    BEGIN { init(); FS = "\t" }
    NR == 1 { if ($0 != "discdeal-catalog\t1") exit 3; next }
    $1 == label && $2 == disc {
      print $6 "\t" enc(decoded($3))
    }
    function hex(h) { return index("0123456789abcdef", substr(h, 1, 1)) * 16 - 16 + \
      index("0123456789abcdef", substr(h, 2, 1)) - 1 }
    function decoded(p,   out, at, e) {
      out = ""
      while ((at = index(p, "\\")) > 0) {
        out = out substr(p, 1, at - 1)
        e = substr(p, at + 1, 1)
        if (e == "x") { out = out sprintf("%c", hex(substr(p, at + 2, 2))); p = substr(p, at + 4) }
        else { out = out e; p = substr(p, at + 2) }
      }
      return out p
    }
  ' label="${volume%_*}" disc="${volume##*_}" "$catalog" >"$work/catalog" || {
    say "$me: $catalog is not a catalog of discdeal" >&2
    exit 2
  }
  if [ ! -s "$work/catalog" ]; then
    say "$me: $catalog has no disc ${volume##*_} of the set ${volume%_*}" >&2
    exit 1
  fi
  if [ -z "$sums" ]; then
    mv "$work/catalog" "$work/expected"
    : >"$work/catalog"
    sums=catalog
  fi
fi

# The files both lists hold, in the list's order: "sha256<TAB>size<TAB>name".
awk -F '\t' '
  FILENAME == ARGV[1] { size[$2] = $1; next }
  ($2 in size) { print $1 "\t" size[$2] "\t" $2 }
' "$work/actual" "$work/expected" >"$work/present"

# Progress on standard error as verdicts come in, one a line in the order of
# $work/present: bytes done and the time left, every two seconds at most.
progress() {
  awk -v me="$me" -F '\t' '
    function now(   t) { "date +%s" | getline t; close("date +%s"); return t }
    FILENAME == ARGV[1] { size[FNR] = $2; total += $2; next }
    FNR == 1 { start = shown = now() }
    {
      print
      done += size[FNR]
      if (FNR % 32 && size[FNR] < 67108864) next
      t = now()
      if (t - shown < 2) next
      shown = t
      printf "%s: %.1f of %.1f MB read, about %d s left\n", me, done / 1e6, total / 1e6,
        (t - start) * (total - done) / (done > 0 ? done : 1) > "/dev/stderr"
    }' "$work/present" -
}

# How the disc's present files are checked by sha256sum -c: a list in sha256sum's own
# escaping, each name under folder $1 (the disc's root), one verdict a line in the list's order.
sum_check() {
  awk "$lib"'
    BEGIN { init(); FS = "\t" }
    function escaped(s,   out, i, c) {
      out = ""
      for (i = 1; i <= length(s); i++) {
        c = substr(s, i, 1)
        out = out (c == "\\" ? "\\\\" : c == "\n" ? "\\n" : c == "\r" ? "\\r" : c)
      }
      return out
    }
    {
      name = prefix dec($3)
      if (name ~ /[\\\n\r]/) print "\\" $1 "  " escaped(name)
      else print $1 "  " name
    }' prefix="$2" "$1" >"$work/check"
  sha256sum -c "$work/check" 2>/dev/null | awk '
    / FAILED open or read$/ { print "unreadable"; next }
    / OK$/ { print "ok"; next }
    { print "differs" }'
}

# Whether the disc carries xorriso's MD5s: md5=on when it does and they load.
md5=off
if [ "$kind" != folder ]; then
  xorriso -md5 on -indev "$drive" -find / -type f -has_md5 -- >"$work/md5" 2>"$work/log" || :
  if grep -q 'Cannot read ISO image tree\|MD5 checksum array appears damaged' "$work/log"; then
    printf 'no MD5\t%s\n' "its MD5 records cannot be read (damaged or cut short)" >>"$problems"
  elif [ -s "$work/md5" ]; then
    md5=on
  elif [ -z "$sums" ]; then
    # Images of the UDF bridge have none: their builder does not record them.
    say "$me: $source carries neither SHA256SUMS nor MD5 checksums: nothing to check" >&2
    exit 1
  else
    say "$me: the disc carries no MD5 checksums: only its SHA256SUMS is checked" >&2
  fi
fi

# Each present file read from the disc once and its SHA-256 compared: "ok", "differs" or
# "unreadable" lines in the order of $work/present. A drive's or an image's files are copied
# out by xorriso in batches of at most 256 MB (or one larger file) into a scratch folder, which
# also compares each with its recorded MD5, and summed there.
: >"$work/verdicts"
if [ "$kind" = folder ]; then
  (cd "$source" && sum_check "$work/present" "") | progress >"$work/verdicts"
elif [ -s "$work/present" ]; then
  largest=$(awk -F '\t' '$2 > m { m = $2 } END { printf "%.0f", m + 0 }' "$work/present")
  room=$(df -Pk "$work" | awk 'NR == 2 { printf "%.0f", $4 * 1024 }')
  if [ "$largest" -gt $((room > 268435456 ? room - 268435456 : 0)) ]; then
    say "$me: the largest file, $largest bytes, needs that room in $work's file system" \
      "(set TMPDIR to a folder with more)" >&2
    exit 1
  fi
  awk -F '\t' '
    { if (sum > 0 && sum + $2 > 268435456) { batch++; sum = 0 } sum += $2; print batch + 1 > ARGV[1] ".batch" }
  ' "$work/present"
  batches=$(tail -n 1 "$work/present.batch")
  batch=1
  while [ "$batch" -le "$batches" ]; do
    paste "$work/present.batch" "$work/present" | awk -F '\t' -v b="$batch" '$1 == b' |
      cut -f 2- >"$work/batch"
    rm -rf "$work/x"
    mkdir "$work/x"
    awk "$lib"'BEGIN { init(); FS = "\t" } { printf "/%s%c", dec($3), 0 }' "$work/batch" |
      xargs -0 -r -s 1000000 sh -c '
        x=$1
        drive=$2
        md5=$3
        shift 3
        exec xorriso -md5 "$md5" -abort_on NEVER -osirrox on -iso_rr_pattern off \
          -backslash_codes encode_output -indev "$drive" -extract_l / "$x" "$@" --' \
        sh "$work/x" "$drive" "$md5" >>"$work/extracted" 2>&1 || :
    chmod -R u+rwX "$work/x"
    (cd "$work" && sum_check "$work/batch" x/)
    rm -rf "$work/x"
    batch=$((batch + 1))
  done | progress >"$work/verdicts"
  # Files whose bytes differ from their recorded MD5, and files xorriso could not read whole.
  awk "$lib"'
    BEGIN { init() }
    / : SORRY : MD5 of extracted data does not match recorded MD5 of file / {
      print "md5\t" enc(relative(unquote(substr($0, index($0, "\047")))))
    }
    / : FAILURE : Cannot read all bytes from ISO file / {
      print "unreadable\t" enc(relative(unquote(substr($0, index($0, "\047")))))
    }' "$work/extracted" >>"$problems"
elif [ "$md5" = on ]; then
  # No list to read the files by: xorriso reads each against its recorded MD5.
  xorriso -md5 on -indev "$drive" -backslash_codes encode_output -check_md5_r SORRY / -- \
    >"$work/md5" 2>"$work/log" || :
  awk "$lib"'
    BEGIN { init() }
    /^MD5 MISMATCH: / { print "md5\t" enc(relative(unquote(substr($0, 15)))) }
  ' "$work/md5" >>"$problems"
fi

# The report: every file named once, with what is wrong with it.
if [ "$sums" = catalog ]; then list="the catalog"; else list=SHA256SUMS; fi
awk "$lib"'
  BEGIN { init(); FS = "\t" }
  part == 1 { listed[$2] = $1; next }
  # The disc'"'"'s own records at its root, SHA256SUMS and the catalog, are in no list.
  part == 2 && !($2 in listed) && ($2 == "SHA256SUMS" || $2 ~ /^[^\/]*\.catalog\.txt$/) { next }
  part == 2 { on_disc[$2] = 1; if (sums && !($2 in listed)) extra[++extras] = $2; next }
  part == 3 { if ($2 in on_disc) present[++n] = $2; else missing[++lost] = $2; next }
  part == 4 {
    verdicts = FNR
    if ($0 == "ok") ok[present[FNR]] = 1
    else if ($0 == "unreadable" || present[FNR] in unreadable) bad(present[FNR], "cannot be read")
    else bad(present[FNR], "differs from its checksum")
    next
  }
  part == 5 {
    if ($1 == "unreadable") unreadable[$2] = 1
    else if ($1 == "md5") bad($2, "differs from its MD5 recorded on the disc")
    else if ($1 == "bad list line") say("SHA256SUMS: line " $2 " is not a checksum line")
    else say("the disc: " $2)
    next
  }
  # The catalog beside the disc'"'"'s own list.
  part == 6 {
    catalogued[$2] = 1
    if (!($2 in on_disc)) bad($2, "missing")
    else if (!($2 in listed)) bad($2, "in the catalog, not in SHA256SUMS")
    else if ($1 != listed[$2] && ($2 in ok)) bad($2, "differs from the catalog")
    next
  }
  function bad(name, why) {
    if ((name, why) in told) return
    told[name, why] = 1
    say(name ": " why)
  }
  function say(text) { print text; problems++ }
  END {
    for (i = verdicts + 1; i <= n; i++) bad(present[i], "could not be checked")
    for (i = 1; i <= lost; i++) bad(missing[i], "missing")
    for (i = 1; i <= extras; i++) say(extra[i] ": extra (not in " list ")")
    if (catalog)
      for (name in on_disc) if (!(name in catalogued)) say(name ": extra (not in the catalog)")
    exit problems > 0
  }
' sums="${sums:+1}" list="$list" catalog="$([ -s "$work/catalog" ] && echo 1)" \
  part=1 "$work/expected" part=2 "$work/actual" part=3 "$work/expected" \
  part=5 "$problems" part=4 "$work/verdicts" part=6 "$work/catalog" && status=0 || status=1
files=$(wc -l <"$work/present")
if [ "$status" -eq 0 ]; then
  say "$me: $source: all $files files match"
else
  say "$me: $source: does not match (see above)" >&2
fi
exit "$status"
