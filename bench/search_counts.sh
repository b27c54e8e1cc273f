#!/bin/sh
# Prints, for a fixed set of searches over the whole default data (interlinear rows in every
# logic mode, frequent and rare first words, 1 to 5 cells, translations), the status line and
# a checksum of the hit list. Run it with the tool of two builds and compare the outputs: a
# change for speed must leave every line as it was.
# usage: search_counts.sh <zephalon-tool> <program dir>
set -u
tool=$1
dir=$2
run() {
    out=$("$tool" --program-dir "$dir" search "$@" 2>&1)
    status=$(printf '%s\n' "$out" | head -n 1 | sed 's/ in [0-9.]* ms$//')
    sum=$(printf '%s\n' "$out" | tail -n +2 | md5sum | cut -c1-12)
    printf '%s | %s | %s\n' "$*" "$status" "$sum"
}
for logic in phrase inorder noorder; do
    run --cell strong=G3588 --logic $logic
    run --cell strong=G3588 --cell strong=G5207 --cell strong=G3588 --logic $logic
    run --cell strong=G3588 --cell strong=G5207 --cell strong=G3588 --cell strong=G444 --logic $logic
    run --cell strong=G2532 --cell strong=G3588 --cell strong=G2316 --cell strong=G2532 --cell strong=G3588 --logic $logic
    run --cell strong=G3056 --cell strong=G2316 --logic $logic
    run --cell TL_KJV=the* --cell TL_KJV=son* --logic $logic
    run --cell Lemma=λόγος --cell strong=G2316 --logic $logic
    run --text WLC --cell strong=H3068 --cell strong=H430 --cell strong=H3478 --logic $logic
    run --text WLC --cell strong=H853 --cell strong=H776 --logic $logic
    run --text WLC --cell TL_KJV=and* --cell strong=H559 --logic $logic
    run --translation KJV "son of man" --logic $logic
    run --translation KJV "love* God" --logic $logic
    run --translation KJV "the LORD" --logic $logic
    run --translation WEB "in the beginning" --logic $logic
    run --translation KJV "the LORD" --case --logic $logic
done
run --cell strong=G3588 --all-renderings
run --cell TL_KJV=love* --range "JHN 1:1" "JHN 21:25"
run --text WLC --cell TL_KJV=light --range "GEN 1:1" "GEN 50:26"
