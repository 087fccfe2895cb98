#!/usr/bin/env bash
# The data generator's fonts pass, run on its own: it makes the same atlas and glyphs whatever
# FreeType's environment says; its stamp names what the glyphs were drawn from (the font files
# by size and hash, FreeType's version), and a stamp naming others runs it again; and with a
# FreeType call made to fail (a preloaded shim) it says which glyph of which face it could not
# draw, exits non-zero and leaves no stamp, not even one a run before it left.
set -u
assetgen="$1"; shim="$2"; work="$3"
rm -rf "$work" && mkdir -p "$work" || exit 1
cd "$work"
fail=0
say() { echo "FAIL: $*"; fail=1; }
# The pass into a folder of its own, forced: OUT [ENV...]
pass() {
  local out="$1"; shift
  env -u FREETYPE_PROPERTIES "$@" "$assetgen" --out "$out" --cache cache --only fonts --force > "$out.log" 2>&1
}
# The pass as a build runs it, skipped where its stamp is current: OUT; true when it ran.
ran() {
  "$assetgen" --out "$1" --cache cache --only fonts > "$1.log" 2>&1 || { cat "$1.log"; say "the pass failed in $1"; }
  grep -q "^assetgen: fonts$" "$1.log"
}

pass good || { cat good.log; echo "FAIL: the fonts pass failed"; exit 1; }
stamp=good/.assetgen/fonts.stamp
[ -s "$stamp" ] || { echo "FAIL: no stamp"; exit 1; }
for file in DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf DejaVuSansMono-Bold.ttf; do
  grep -Eq "^$file [0-9]+ [0-9a-f]{16}$" "$stamp" || say "the stamp does not name $file by size and hash"
done
grep -Eq '^FreeType [0-9]+\.[0-9]+\.[0-9]+$' "$stamp" || say "the stamp does not name FreeType's version"
# A stamp naming another FreeType, or another font file, runs the pass again; a current one not.
for changed in 's/^FreeType .*/FreeType 1.0.0/' 's/^\(DejaVuSans-Bold.ttf [0-9]*\) .*/\1 0123456789abcdef/'; do
  rm -rf again && cp -r good again && sed -i "$changed" again/.assetgen/fonts.stamp
  ran again || say "a stamp changed by $changed did not run the pass again"
  cmp -s "$stamp" again/.assetgen/fonts.stamp || say "the pass run again left another stamp"
  ! ran again || say "a current stamp ran the pass again"
done

# FreeType's environment changes nothing of what is made.
for properties in truetype:interpreter-version=35 truetype:interpreter-version=38 truetype:interpreter-version=40; do
  pass other FREETYPE_PROPERTIES=$properties || { cat other.log; say "the pass failed under $properties"; continue; }
  diff -rq good other > other.diff || { cat other.diff; say "under FREETYPE_PROPERTIES=$properties the pass made other files"; }
  rm -rf other
done

# FAILING-CALL | what stderr must say
cases=(
  "FT_Outline_EmboldenXY|the glyphs of the Tahoma face: cannot draw 'Á' \\(U\\+00C1, font code 1\\): FreeType fails to fit its outline"
  "FT_Outline_New|the glyphs of the Tahoma face: cannot draw 'Á' \\(U\\+00C1, font code 1\\): FreeType fails to fit its outline"
  "FT_Render_Glyph|the glyphs of the Tahoma face: cannot draw 'l' \\(U\\+006C, font code 108\\): the face's stem, which every glyph is fitted to, measures no width"
  "FT_Load_Char:108|the glyphs of the Tahoma face: cannot draw 'l' \\(U\\+006C, font code 108\\): the face's stem"
  "FT_Load_Char:65|the glyphs of the Tahoma face: cannot draw 'Á' \\(U\\+00C1, font code 1\\): FreeType cannot load it"
  "FT_Load_Char:87|the glyphs of the Tahoma face: cannot draw 'W' \\(U\\+0057, font code 87\\): FreeType cannot load it"
  "FT_Get_Char_Index:0xDF|the glyphs of the Tahoma face: cannot draw 'ß' \\(U\\+00DF, font code 123\\): the font has no such letter"
  "FT_New_Face:DejaVuSans-Bold.ttf|the glyphs of the Heading face: cannot open the font .*DejaVuSans-Bold.ttf"
  "FT_New_Face:DejaVuSansMono.ttf|the glyphs of the Tahoma face: cannot open the font .*DejaVuSansMono.ttf"
)
# Under LeakSanitizer where it is installed (it needs no instrumented build): a glyph given up
# frees what it held.
lsan=$(ls /usr/lib/x86_64-linux-gnu/liblsan.so.0 /usr/lib/*/liblsan.so.0 2>/dev/null | head -n 1)
for c in "${cases[@]}"; do
  call="${c%%|*}"; said="${c#*|}"
  # Over the outputs and the stamp of the good run, as a forced run finds them.
  rm -rf bad && cp -r good bad
  pass bad LD_PRELOAD="${lsan:+$lsan }$shim" LSAN_OPTIONS=exitcode=23 FREETYPE_SHIM_FAIL="$call"; rc=$?
  grep -q "freetype shim: ${call%%:*} fails" bad.log || { cat bad.log; say "$call: the shim made no call fail"; continue; }
  [ "$rc" -ne 0 ] || say "$call: the pass exited 0"
  grep -Eq "$said" bad.log || { cat bad.log; say "$call: stderr does not say: $said"; }
  grep -q "assetgen: pass fonts failed" bad.log || say "$call: the generator did not say the pass failed"
  [ ! -e bad/.assetgen/fonts.stamp ] || say "$call: a stamp was left"
  ! grep -q "LeakSanitizer" bad.log || { cat bad.log; say "$call: memory was leaked"; }
done
[ "$fail" -eq 0 ] && echo "the fonts pass: one atlas under 3 environments, ${#cases[@]} failures said${lsan:+, none leaking}"
exit "$fail"
