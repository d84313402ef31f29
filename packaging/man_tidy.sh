#!/bin/sh
# SPDX-License-Identifier: MIT
# Turns help2man's page of a program into one that reads as if written by
# hand: no generator banner, the summary line --help starts with left out
# (NAME says it), the arguments in a section of their own, each option as
# "-o, --output FILE" with its word in italics, the author's guide by its
# installed path, and a SEE ALSO of the other pages.
#   man_tidy.sh PROGRAM DOCDIR IN OUT
set -eu
program=$1
docdir=$2
in=$3
out=$4
tmp="$out.tmp.$$"
trap 'rm -f "$tmp"' EXIT
awk -v program="$program" -v docdir="$docdir" '
# "DIR", "SECONDS=FILE.png", "PORT,IRQ": the argument of an option, in italics.
function italic_words(text) { return text == "" ? "" : " \\fI" text "\\fR" }
function option_tag(line,    first, rest, space, names, n, i, result) {
    space = index(line, " ")
    first = space ? substr(line, 1, space - 1) : line
    rest = space ? substr(line, space + 1) : ""
    # help2man marks only the first name bold: "\fB\-h\fR,\-\-help".
    gsub(/\\fB|\\fR/, "", first)
    n = split(first, names, ",")
    result = ""
    for (i = 1; i <= n; ++i) result = result (i > 1 ? ", " : "") "\\fB" names[i] "\\fR"
    return result italic_words(rest)
}
NR == 1 && /^\.\\" DO NOT MODIFY THIS FILE/ { next }
# The summary line that --help starts with, after the hand-written description.
pending_pp && index($0, program ": ") == 1 { pending_pp = 0; next }
pending_pp { print ".PP"; pending_pp = 0 }
/^\.PP$/ && section == "DESCRIPTION" { pending_pp = 1; next }
/^\.SS "Positionals:"$/ { print ".SH ARGUMENTS"; section = "ARGUMENTS"; next }
/^\.SH / {
    section = $0
    sub(/^\.SH "?/, "", section)
    sub(/"$/, "", section)
    if (section == "SEE ALSO") { skip = 1; next }
    skip = 0
}
skip { next }
/^\.TP$/ { print; tag = 1; next }
tag {
    tag = 0
    if (section == "OPTIONS") { print option_tag($0); next }
    if (section == "ARGUMENTS") {
        word = $0; extra = ""
        # the synopsis shows which are required
        if (match(word, / \.\.\.$/)) { extra = " ..."; word = substr(word, 1, RSTART - 1) }
        print "\\fI" word "\\fR" extra
        next
    }
}
section == "ARGUMENTS" { sub(/ \(required\)$/, "") }
{
    gsub(/Print this help message and exit/, "print this help and end")
    gsub(/See tools\/README\.md for/, "See the author'"'"'s guide, \\fI" docdir "/authors\\-guide.md\\fR, for")
    print
}
END {
    if (pending_pp) print ".PP"
    print ".SH \"SEE ALSO\""
    n = split("nubro nubro-pack nubro-unpack nubro-render", pages, " ")
    listed = 0
    for (i = 1; i <= n; ++i) {
        if (pages[i] == program) continue
        ++listed
        others[listed] = pages[i]
    }
    for (i = 1; i <= listed; ++i) print ".BR " others[i] " (1)" (i < listed ? "," : ".")
    print ".PP"
    print "The author'"'"'s guide, \\fI" docdir "/authors\\-guide.md\\fR, describes the"
    print "manifest and the text, picture and music formats of an issue, and"
    print "\\fI" docdir "/README.md\\fR the reader; both under the prefix the"
    print "programs were installed to."
}
' "$in" >"$tmp"
mv -f "$tmp" "$out"
