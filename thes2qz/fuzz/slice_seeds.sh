#!/usr/bin/env bash
# Rebuilds the seed corpus of the fuzz target: the sample e-text and slices
# of the real e-text, each a few KB, chosen to cover the kinds of line the
# converter meets (class, division and section headings, numbered headings
# between "%" lines, heads with brace cross references, bracketed titles
# and remarks, quotes, angle groups, comment blocks, and the irregular lines
# that the line classifier repairs or drops).
#
#   thes2qz/fuzz/slice_seeds.sh [path/to/thes1911-r15a.asc]
#
# The slices keep the e-text's CR LF line ends.
set -euo pipefail
cd "$(dirname "$0")/../.."
etext=${1:-../shared/data/thes1911-r15a.asc}
out=thes2qz/fuzz/corpus
[ -f "$etext" ] || { echo "no e-text at $etext" >&2; exit 1; }
mkdir -p "$out"
cp examples/sample.asc "$out/sample.asc"

# first line of each slice, and why it is there
starts=(
    1      # the first heads: names, descriptions, all parts of speech
    50     # a page comment, "%" lines, a numbered heading
    195    # SECTION II
    620    # SECTION III
    826    # a comment block over two lines
    1480   # an indented SECTION heading
    1512   # a comment block closed at the end of a text line
    1822   # heads with {opp. N} cross references
    1912   # a cross reference at the start of a continuation line
    2222   # a cross reference before the head's name
    2336   # a comment ending with a question
    2400   # a cross reference followed by a bracketed description
    2870   # a one-line comment inside the heads
    3080   # {ant. N} cross references
    3732   # a comment closed on a line of its own
    3930   # a cross reference with two numbers
    4376   # CLASS II with its second line, a comment
    5242   # angle groups <gr/.../gr>
    5292   # head numbers with a letter (#216a)
    7577   # CLASS III
    8840   # a parenthesised heading "(1) Touch"
    9080   # a cross reference after the names, without a mark
    10468  # CLASS IV, DIVISION (I)
    11875  # a "1The" note line
    12896  # DIVISION (II)
    14064  # quoted punctuation: "(", "[", "{"
    15162  # CLASS V
    21892  # a "[not" line and bracketed remarks with ":" inside
    22040  # {ant. to 812b} and bracketed head names
    22216  # CLASS VI
    24128  # the "V. desire;" line
    24970  # a bracketed "[not ..." remark
    27460  # SECTION V
    28040  # the end of the e-text
)
for start in "${starts[@]}"; do
    sed -n "${start},$((start + 44))p" "$etext" > "$out/etext-$(printf %05d "$start").asc"
done
