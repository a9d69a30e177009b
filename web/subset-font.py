#!/usr/bin/env python3
"""Cuts the game's font down to the characters its texts can show, for the browser's data
package (the whole DejaVu Sans is three quarters of it, and a phone downloads it all).

    python3 web/subset-font.py FONT OUT SOURCE_DIR

Kept: printable ASCII (numbers, prices, every label the code formats), and every other
character found in a text of the assets (JSON strings) or in a string literal of the game's
C++ sources. The atlas asks for more (Latin-1, a few Turkish letters, the euro sign); those
it cannot find draw as the font's empty box, so a new text with a new letter needs no step
here beyond the rebuild that picks the letter up from its source.
"""
import json
import pathlib
import re
import sys

from fontTools import subset
from fontTools.ttLib import TTFont

SOURCE_FOLDERS = ("app", "bot", "engine", "game", "platform", "render")
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def strings_of(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for key, item in value.items():
            yield key
            yield from strings_of(item)
    elif isinstance(value, list):
        for item in value:
            yield from strings_of(item)


def characters(source_dir):
    found = {chr(c) for c in range(0x20, 0x7F)}
    for path in sorted((source_dir / "assets").rglob("*.json")):
        try:
            document = json.loads(path.read_text(encoding="utf-8"))
        except (OSError, ValueError) as error:
            sys.exit(f"subset-font: {path} is not readable JSON ({error}); its texts would go missing")
        for text in strings_of(document):
            found.update(text)
    for folder in SOURCE_FOLDERS:
        for path in sorted((source_dir / folder).rglob("*")):
            if path.suffix in (".cpp", ".h"):
                for literal in LITERAL.findall(path.read_text(encoding="utf-8", errors="replace")):
                    found.update(literal)
    return {c for c in found if c.isprintable()}


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    font_path, out_path, source_dir = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2]), pathlib.Path(sys.argv[3])
    text = "".join(sorted(characters(source_dir)))
    options = subset.Options()
    options.layout_features = []  # the atlas bakes single glyphs: no kerning or ligature tables
    options.hinting = False       # baked at one size with stb_truetype, which ignores hints
    options.name_IDs = ["*"]      # keep the licence and names
    options.notdef_outline = True  # a letter that is not there still shows as a box
    font = TTFont(font_path)
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=text)
    subsetter.subset(font)
    out_path.parent.mkdir(parents=True, exist_ok=True)
    font.save(out_path)
    kept = len(font.getGlyphOrder())
    print(f"subset-font: {font_path.name}: {len(text)} characters, {kept} glyphs, "
          f"{font_path.stat().st_size // 1024} KB -> {out_path.stat().st_size // 1024} KB")


if __name__ == "__main__":
    main()
