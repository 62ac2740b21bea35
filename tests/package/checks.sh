# Shared by the package tests (sourced): a sample folder to split and the checks of a split.
# The sample holds sparse files, so it takes no room however large the discs.

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Awkward names for the scripts: spaces, "%", "&", parentheses, Japanese, a folder. With
# "sjis" the Japanese names are raw Shift-JIS bytes (as on a Windows disk read natively),
# else UTF-8 (what Wine shows in code page 932).
make_sample() {
  local dir=$1 kind=${2:-utf8} entry
  mkdir -p "$dir/photos 2026"
  for entry in "holiday video.mp4:300M" "100% live.flac:200M" "R&D (draft).txt:4K" \
    "empty.txt:0" "photos 2026/img 1.jpg:120M" "photos 2026/img 2.jpg:90M"; do
    truncate -s "${entry##*:}" "$dir/${entry%:*}"
  done
  if [ "$kind" = sjis ]; then
    truncate -s 250M "$dir/$(printf '\x93\xfa\x96\x7b\x82\xcc\x89\xcc.mp3')"  # 日本の歌.mp3
    truncate -s 150M "$dir/$(printf '\x83\x5c\x95\x5c.wav')"  # ソ表.wav: second bytes 0x5C
  else
    truncate -s 250M "$dir/日本の歌.mp3"
    truncate -s 150M "$dir/ソ表.wav"
  fi
}

# What a folder holds, the chain's own files left out: every path with its kind, size and
# inode (a move keeps the inode), sorted.
folder_state() {
  (cd "$1" && find . -mindepth 1 -not -name filelist.txt -not -name sizelist.txt \
    -not -name c1.txt -not -name c2.txt -not -name b.bat -not -name b2.bat \
    -not -path './.discdeal' -not -path './.discdeal/*' -printf '%P\t%y\t%s\t%i\n' | LC_ALL=C sort)
}

# c1.txt of folder $1 as lines "DISC<TAB>NAME"; $2 converts the names to the folder's names
# ("cat" natively, iconv from CP932 under Wine).
c1_entries() {
  tr -d '\r' <"$1/c1.txt" | $2 | LC_ALL=C awk '/^$/ { disc++; next } { print disc + 0 "\t" $0 }'
}

# After the move script: every entry of c1.txt in the folder of its disc, one folder per disc
# block, and nothing left at the top but those folders and the chain's files.
check_split() {
  local dir=$1 convert=$2 entries=$3 disc name blocks folders placed=0
  while IFS=$'\t' read -r disc name; do
    [ -e "$dir/$disc/$name" ] || fail "$name is not in disc folder $disc"
    placed=$((placed + 1))
  done < <(c1_entries "$dir" "$convert")
  [ "$placed" -eq "$entries" ] || fail "c1.txt places $placed entries, the folder had $entries"
  blocks=$(tr -d '\r' <"$dir/c1.txt" | grep -c '^$' || true)
  folders=$(find "$dir" -mindepth 1 -maxdepth 1 -type d -regex '.*/[0-9]+' | wc -l)
  [ "$blocks" -ge 2 ] || fail "the sample should need several discs, c1.txt has $blocks"
  [ "$folders" -eq "$blocks" ] || fail "$folders disc folders for $blocks discs in c1.txt"
  local left
  left=$(cd "$dir" && find . -mindepth 1 -maxdepth 1 -not -regex './[0-9]+' \
    -not -name filelist.txt -not -name sizelist.txt -not -name c1.txt -not -name c2.txt \
    -not -name b.bat -not -name b2.bat -not -name .discdeal)
  [ -z "$left" ] || fail "left outside the disc folders: $left"
}
