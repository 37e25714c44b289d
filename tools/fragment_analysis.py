#!/usr/bin/env python3
"""Chooses the 128 entries of the fragment table from a corpus of English prose.

Each round counts every substring of 2 to 6 characters in what the entries chosen so far leave
uncovered, takes the one that saves the most bytes (occurrences x (length - 1)) and blanks its
occurrences out, so that later rounds count only what is still to gain. Fragments hold lower-case
letters, blanks and common punctuation, a capital only in front, and never the characters that
the viewer reads in stored text before decoding ("[", "]", "~", controls).

usage: fragment_analysis.py FILE... > table.txt   (one entry a line, in code order)
"""
import collections
import html
import re
import sys

LOWER = set("abcdefghijklmnopqrstuvwxyz ,.;:'()-")
UPPER = set("ABCDEFGHIJKLMNOPQRSTUVWXYZ")
BLANK = "\x00"


def allowed(s):
    """Prose fragments: lower case, with at most a capital in front; no run of one mark."""
    if s[0] not in LOWER and s[0] not in UPPER:
        return False
    if not all(c in LOWER for c in s[1:]):
        return False
    return not any(a == b and not a.isalpha() for a, b in zip(s, s[1:]))


def corpus_lines(paths):
    for path in paths:
        text = open(path, encoding="utf-8", errors="replace").read()
        if path.endswith(".html"):
            text = html.unescape(re.sub(r"<[^>]*>", "", text))
        for paragraph in re.split(r"\n\s*\n", text):
            words = paragraph.split()
            line = ""
            for word in words:
                if line and len(line) + 1 + len(word) > 72:
                    yield line
                    line = word
                else:
                    line = f"{line} {word}" if line else word
            if line:
                yield line


def best_fragment(lines):
    counts = collections.Counter()
    for line in lines:
        n = len(line)
        for i in range(n):
            for length in range(2, 7):
                s = line[i:i + length]
                if len(s) < length or BLANK in s:
                    break
                if allowed(s):
                    counts[s] += 1
    return max(counts, key=lambda s: (counts[s] * (len(s) - 1), s))


def main():
    lines = [line for line in corpus_lines(sys.argv[1:])]
    table = []
    for _ in range(128):
        fragment = best_fragment(lines)
        table.append(fragment)
        lines = [line.replace(fragment, BLANK) for line in lines]
    for fragment in table:
        print(repr(fragment))


main()
