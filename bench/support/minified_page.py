#!/usr/bin/env python3
"""Writes the minified test page of bench/engine_jobs --minified to standard output: blocks whose
checks look at their children until the body holds the bytes given, then one fault (a <dd>
before any <dt>); with --per-line every tag starts a line of its own.
  minified_page.py BYTES [--per-line]"""
import sys

BLOCK = ('<dl><dt>term</dt><dd>definition</dd></dl><ul><li>one</li><li>two</li></ul>'
         '<details><summary>more</summary><p>text</p></details><fieldset><legend>group</legend><input name="n"></fieldset>'
         '<figure><img src="a.png" alt="a"><figcaption>caption</figcaption></figure>')


def main():
    size = int(sys.argv[1])
    body = BLOCK * -(-size // len(BLOCK)) + '<dl><dd>x</dd></dl>'
    if '--per-line' in sys.argv[2:]:
        body = body.replace('><', '>\n<')
    sys.stdout.write('<!DOCTYPE html>\n<html lang="en">\n<head>\n<meta charset="utf-8">\n<title>Minified</title>\n'
                     '</head>\n<body>\n' + body + '\n</body>\n</html>')


main()
